// The judgements check is made of, one per file and mode, and the report
// they write to: check's own, used by its files and their tests alone.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "missionkit/check/check.h"
#include "missionkit/kit/survey_files.h"
#include "missionkit/kit/world_load.h"
#include "missionkit/survey/survey_engine.h"

namespace mg {

namespace kit {

// What check found, line by line; the world is sound when it holds no fault
// and every mode completes on every seed. What follows from the content of a
// broken file (one with a fault in its own judgement) is not judged, and no
// mode that reads one is run: one note at the end names the judgements left
// out.
class CheckReport {
 public:
  void ok(const std::string& text) { line("ok     ", text); }
  void fault(const std::string& text) {
    line("FAULT  ", text);
    ++faults_;
    ++breaks_;
  }
  // A fault the runs of a mode met, shown by the MODE lines: it breaks no
  // file, as the file was read.
  void measured_fault(const std::string& text) {
    line("FAULT  ", text);
    ++faults_;
  }
  void note(const std::string& text) { line("note   ", text); }
  // The measured verdict: one line when every seed completes, else one line
  // per message the failing seeds end with.
  void mode(const std::string& name, const SurveyResult& survey);
  // The generator's own test made before the first draw, as the explanation
  // of the verdict above it.
  void prediction(const std::string& name, const std::string& detail) {
    note(name + ": before its first draw the generator finds: " + detail);
  }

  // Files found broken before (by an earlier judgement of the same world).
  CheckReport() = default;
  explicit CheckReport(std::vector<std::string> broken) : broken_(std::move(broken)) {}
  void mark_broken(const std::string& path);
  bool is_broken(const std::string& path) const;
  const std::vector<std::string>& broken() const { return broken_; }
  // Whether the judgement may be made from these files: false, and the
  // judgement is kept for note_not_judged(), when one of them is broken.
  bool can_judge(const std::string& judgement, const std::vector<std::string>& files);
  void note_not_judged();

  int faults() const { return faults_; }
  int breaks() const { return breaks_; }
  const std::string& text() const { return text_; }

 private:
  void line(const char* tag, const std::string& text) { text_ += tag + text + "\n"; }
  std::string text_;
  int faults_ = 0;
  int breaks_ = 0;                   // the faults that break a file
  std::vector<std::string> broken_;  // in the order they were judged
  std::set<std::string> blamed_;     // the broken files a judgement needed
  std::vector<std::string> not_judged_;
};

// The theatre data, world map, site and range files: every mode loads them.
std::vector<std::string> world_file_paths(const LoadedWorld& loaded);

// The judgements of the world's own files, made on the loaded world.
void check_theatre_file(const LoadedWorld& loaded, CheckReport& report);
void check_world_map_file(const LoadedWorld& loaded, CheckReport& report);
// refused_primaries: the sites some seed took as a primary and the mission
// writer refused; null when no mode was run.
void check_site_file(const LoadedWorld& loaded, const std::set<int>* refused_primaries,
                     CheckReport& report);
void check_range_file(const LoadedWorld& loaded, CheckReport& report);
// What the four files say together: tile codes without a site.
void check_world_notes(const LoadedWorld& loaded, CheckReport& report);

// The files only some modes read.
void check_balance_file(const LoadedWorld& loaded, CheckReport& report);
void check_saved_map(const LoadedWorld& loaded, CheckReport& report);
void check_real_mission_file(const LoadedWorld& loaded, CheckReport& report);

// Each mode's measured verdict and its explanation; survey is null when the
// mode was not run, as it reads a broken file.
void check_free_mode(const LoadedWorld& loaded, const SurveyResult* survey, CheckReport& report);
void check_campaign_mode(const LoadedWorld& loaded, const SurveyResult* survey,
                         CheckReport& report);
void check_historical_mode(const LoadedWorld& loaded, const SurveyResult* survey,
                           CheckReport& report);

// Campaign and losses files of the world found in the directory.
void check_campaign_files(const LoadedWorld& loaded, CheckReport& report);

// The survey of one mode of the world over the files of its directory, as
// read for the surveys (load_survey_files).
SurveyResult survey_mode(const LoadedWorld& loaded, const SurveyFiles& files, int16_t mode,
                         const std::string& campaign, SeedSpan seeds,
                         const SurveyControl& control = {});

// Numbers joined by ", ".
std::string join_numbers(const std::vector<int>& numbers);

// Whether the site's tile code is one a draw can meet: a code of a site,
// carried by some cell inside a range.
bool site_in_some_range(const Site& site, const RunState& state);

// The sites some seed of the surveys took as a primary that the mission
// writer refused for its group.
std::set<int> refused_primaries(const std::vector<const SurveyResult*>& surveys);

// A console message on one line: its final line ends dropped, the rest as
// printable() writes bytes.
std::string one_line(const std::string& message);

// The sites no seed of the surveys chose, and the ranges no mission flew
// from, as notes.
void report_unused(const LoadedWorld& loaded, const std::vector<const SurveyResult*>& surveys,
                   CheckReport& report);

}  // namespace kit

}  // namespace mg
