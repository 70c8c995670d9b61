// missionkit check DIR WORLD: every file of a world judged against its
// format, and whether each mode of the generator can complete on it, by the
// rules the generator itself refuses impossible data with.
#pragma once

#include <string>
#include <vector>

#include "missionkit/world_load.h"

namespace mg {

namespace kit {

// What check found, line by line; the world is sound when it holds no fault.
class CheckReport {
 public:
  void ok(const std::string& text) { line("ok     ", text); }
  void fault(const std::string& text) {
    line("FAULT  ", text);
    ++faults_;
  }
  void note(const std::string& text) { line("note   ", text); }
  void mode(const std::string& name, bool can_complete, const std::string& detail);

  int faults() const { return faults_; }
  const std::string& text() const { return text_; }

 private:
  void line(const char* tag, const std::string& text) { text_ += tag + text + "\n"; }
  std::string text_;
  int faults_ = 0;
};

// The judgements of the world's own files, made on the loaded world.
void check_theatre_file(const LoadedWorld& loaded, CheckReport& report);
void check_world_map_file(const LoadedWorld& loaded, CheckReport& report);
void check_site_file(const LoadedWorld& loaded, CheckReport& report);
void check_range_file(const LoadedWorld& loaded, CheckReport& report);

// Whether each mode can complete; each reports its own files as well.
void check_free_mode(const LoadedWorld& loaded, CheckReport& report);
void check_campaign_mode(const LoadedWorld& loaded, CheckReport& report);
void check_historical_mode(const LoadedWorld& loaded, CheckReport& report);

// Campaign and losses files of the world found in the directory.
void check_campaign_files(const LoadedWorld& loaded, CheckReport& report);

int run_check(const std::vector<std::string>& args);

}  // namespace kit

}  // namespace mg
