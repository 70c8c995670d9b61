// missionkit check DIR WORLD: every file of a world judged against its
// format, and whether each mode of the generator can complete on it, by the
// rules the generator itself refuses impossible data with.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "missionkit/world_load.h"

namespace mg {

namespace kit {

// What check found, line by line; the world is sound when it holds no fault.
// What follows from the content of a broken file (one with a fault) is not
// judged: one note at the end names the judgements left out.
class CheckReport {
 public:
  void ok(const std::string& text) { line("ok     ", text); }
  void fault(const std::string& text) {
    line("FAULT  ", text);
    ++faults_;
  }
  void note(const std::string& text) { line("note   ", text); }
  void mode(const std::string& name, bool can_complete, const std::string& detail);

  void mark_broken(const std::string& path) { broken_.push_back(path); }
  // Whether the judgement may be made from these files: false, and the
  // judgement is kept for note_not_judged(), when one of them is broken.
  bool can_judge(const std::string& judgement, const std::vector<std::string>& files);
  void note_not_judged();

  int faults() const { return faults_; }
  const std::string& text() const { return text_; }

 private:
  void line(const char* tag, const std::string& text) { text_ += tag + text + "\n"; }
  std::string text_;
  int faults_ = 0;
  std::vector<std::string> broken_;  // in the order they were judged
  std::set<std::string> blamed_;     // the broken files a judgement needed
  std::vector<std::string> not_judged_;
};

// The theatre data, world map, site and range files: every mode loads them.
std::vector<std::string> world_file_paths(const LoadedWorld& loaded);

// The judgements of the world's own files, made on the loaded world.
void check_theatre_file(const LoadedWorld& loaded, CheckReport& report);
void check_world_map_file(const LoadedWorld& loaded, CheckReport& report);
void check_site_file(const LoadedWorld& loaded, CheckReport& report);
void check_range_file(const LoadedWorld& loaded, CheckReport& report);
// What the four files say together: tile codes without a site, sites no
// mission can choose.
void check_world_notes(const LoadedWorld& loaded, CheckReport& report);

// The files only some modes read.
void check_balance_file(const LoadedWorld& loaded, CheckReport& report);
void check_saved_map(const LoadedWorld& loaded, CheckReport& report);
void check_real_mission_file(const LoadedWorld& loaded, CheckReport& report);

// Whether each mode can complete, judged only when its files are sound.
void check_free_mode(const LoadedWorld& loaded, CheckReport& report);
void check_campaign_mode(const LoadedWorld& loaded, CheckReport& report);
void check_historical_mode(const LoadedWorld& loaded, CheckReport& report);

// Campaign and losses files of the world found in the directory.
void check_campaign_files(const LoadedWorld& loaded, CheckReport& report);

int run_check(const std::vector<std::string>& args);

}  // namespace kit

}  // namespace mg
