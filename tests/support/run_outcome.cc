/*
 * Judges one finished run by comparing two snapshots of its directory, taken with
 * snapshot_directory() before and after it, along with its exit code and console text.
 * broken_promises() hands them to a Judge, whose steps each look at one file or group of files and
 * add a line to a shared list for whatever they find. The steps lean on one another: judge_names()
 * settles only which names may come and go, and the later steps settle what the bytes may be. The
 * allowed changes depend on the mode and on whether the exit code was 0.
 */
#include "support/run_outcome.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/directory_files.h"

namespace mg {

namespace {

// A mode that is none of these three counts as a run of an existing campaign; see campaign_run().
constexpr int16_t kModeFree = -1;
constexpr int16_t kModeNewCampaign = -2;
constexpr int16_t kModeHistorical = -5;
// The three site records end the file: 190 + 3 * 158 = 664. This size has to be checked before
// mission_sites_problem() reads at fixed offsets.
constexpr size_t kMissionFileSize = 664;
// The eleven list counts at bytes 144 to 165 lie inside the header, so a file of at least this
// size can be read up to them.
constexpr size_t kCampaignHeaderSize = 170;

// The status is taken without following links, so a symbolic link becomes kOther, as does an entry
// whose status cannot be read. Such entries carry no bytes and compare equal to each other.
DirectoryEntry read_entry(const std::filesystem::path& path) {
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, failed);
  if (failed) return {DirectoryEntry::kOther, {}};
  if (std::filesystem::is_directory(status)) return {DirectoryEntry::kDirectory, {}};
  if (!std::filesystem::is_regular_file(status)) return {DirectoryEntry::kOther, {}};
  std::ifstream in(path, std::ios::binary);
  return {DirectoryEntry::kFile,
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

// Null means the name is absent. The pointer leads into the snapshot and lives no longer than it
// does.
const DirectoryEntry* find(const DirectorySnapshot& snapshot, const std::string& name) {
  auto it = snapshot.find(name);
  return it == snapshot.end() ? nullptr : &it->second;
}

bool same(const DirectorySnapshot& before, const DirectorySnapshot& after,
          const std::string& name) {
  const DirectoryEntry* was = find(before, name);
  const DirectoryEntry* is = find(after, name);
  // With at least one pointer null, they are equal only when both are: absent before and after is
  // no change, while appearing or vanishing is one.
  if (was == nullptr || is == nullptr) return was == is;
  return *was == *is;
}

// Copies the bytes because the offset need not be aligned for an int16_t. Nothing is checked here:
// the caller must know that offset + 2 lies within the string.
int16_t word_at(const std::string& bytes, size_t offset) {
  int16_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Whether the two files differ at most in the given byte ranges [first, last].
bool differ_only_in(const std::string& was, const std::string& is,
                    const std::vector<std::pair<size_t, size_t>>& ranges) {
  // Equal lengths also keep the index valid in both strings below.
  if (was.size() != is.size()) return false;
  for (size_t i = 0; i < was.size(); ++i) {
    if (was[i] == is[i]) continue;
    bool allowed = false;
    for (const auto& [first, last] : ranges) allowed = allowed || (i >= first && i <= last);
    if (!allowed) return false;
  }
  return true;
}

// A campaign file as creation writes it: the header, then exactly the entries
// its list counts announce, with the entry total, a fresh mission counter,
// objective flag and rotation.
std::string new_campaign_problem(const DirectoryEntry* entry) {
  if (entry == nullptr || entry->kind != DirectoryEntry::kFile) return "no campaign file";
  const std::string& bytes = entry->bytes;
  if (bytes.size() < kCampaignHeaderSize) return std::to_string(bytes.size()) + " bytes";
  int sum = 0;
  for (int i = 0; i < 11; ++i) {
    // The counts stand at offsets 144, 146 and so on to 164.
    const int count = word_at(bytes, 144 + 2 * i);
    if (count < 0 || count > 100)
      return "list " + std::to_string(i) + " count " + std::to_string(count);
    sum += count;
  }
  // Each entry takes four bytes, so 50 entries need exactly 170 + 4 * 50 = 370 bytes; a cut-off
  // file and one with trailing bytes both fail.
  if (bytes.size() != kCampaignHeaderSize + 4 * static_cast<size_t>(sum)) {
    return std::to_string(bytes.size()) + " bytes for " + std::to_string(sum) + " entries";
  }
  if (word_at(bytes, 80) != sum) return "entry total differs from the list counts";
  if (sum < 50) return "fewer than 50 entries";
  // These are the two words that judge_campaign_file() later lets a campaign run change, so
  // creation has to leave them at zero.
  for (size_t offset : {82, 84}) {
    if (word_at(bytes, offset) != 0) return "a new campaign with a mission or objective issued";
  }
  // Eleven words at bytes 122 to 143, the tail of the range 100 to 143 that a later campaign run
  // may change.
  for (int i = 0; i < 11; ++i) {
    if (word_at(bytes, 122 + 2 * i) != 0) return "a new campaign with a rotation counter set";
  }
  return {};
}

constexpr size_t kSiteSize = 158;
constexpr size_t kSiteCellOffset = 90;  // the cell and mark words follow

// A new mission file names in each target slot a site of the site file and
// carries that record as the file holds it, but for its cell and marks.
std::string mission_sites_problem(const std::string& mission, const DirectoryEntry* site_file) {
  // The caller must pass a mission of the full 664 bytes; only the site file is checked for size
  // here.
  if (site_file == nullptr || site_file->kind != DirectoryEntry::kFile) return "no site file";
  const std::string& sites = site_file->bytes;
  // A file too short for its count word counts as holding no site, so the first slot already
  // fails.
  const int count = sites.size() >= 2 ? word_at(sites, 0) : 0;
  for (size_t k = 0; k < 3; ++k) {
    // The site numbers of the three slots stand at offsets 150, 164 and 178.
    const int s = word_at(mission, 148 + 14 * k + 2);
    // The sign is tested before the cast to size_t, which would turn a negative number into a huge
    // one. The size test covers a count larger than the records present: site 2 needs 2 + 158 * 3
    // = 476 bytes.
    if (s < 0 || s >= count || sites.size() < 2 + kSiteSize * (static_cast<size_t>(s) + 1)) {
      return "target slot " + std::to_string(k) + " names site " + std::to_string(s) +
             " of a site file of " + std::to_string(count);
    }
    const std::string loaded = sites.substr(2 + kSiteSize * static_cast<size_t>(s), kSiteSize);
    const std::string written = mission.substr(190 + kSiteSize * k, kSiteSize);
    // Compares bytes 0 to 89 and 94 to 157, leaving out the two words at 90 and 92.
    if (loaded.substr(0, kSiteCellOffset) != written.substr(0, kSiteCellOffset) ||
        loaded.substr(kSiteCellOffset + 4) != written.substr(kSiteCellOffset + 4)) {
      return "the record of target slot " + std::to_string(k) + " differs from site " +
             std::to_string(s) + " of the site file";
    }
  }
  return {};
}

// Keeps references to everything but the exit code, so the arguments must outlive it.
class Judge {
 public:
  Judge(const RunInvocation& invocation, const DirectorySnapshot& before,
        const DirectorySnapshot& after, int exit_code, const std::string& console)
      : invocation_(invocation),
        before_(before),
        after_(after),
        exit_code_(exit_code),
        console_(console) {}

  // The steps do not stop at the first problem, so one run can yield several lines. Call it once
  // per Judge: a second call would add the same lines again.
  std::vector<std::string> verdict() {
    judge_end();
    judge_names();
    judge_mission_file();
    judge_real_mission_file();
    judge_campaign_file();
    judge_restored_map();
    judge_other_files();
    return broken_;
  }

 private:
  // World and campaign name are joined without a separator: world "ds" with campaign "c" gives
  // "dsc.cmp".
  std::string campaign_file() const {
    return invocation_.world_name + invocation_.campaign_name + ".cmp";
  }
  std::string losses_file() const {
    return invocation_.world_name + invocation_.campaign_name + ".exp";
  }
  std::string real_mission_file() const { return invocation_.world_name + ".rel"; }
  std::string run_log() const { return invocation_.world_name + ".all"; }
  bool completed() const { return exit_code_ == 0; }
  bool new_campaign() const { return invocation_.mode == kModeNewCampaign; }
  bool campaign_run() const {
    return invocation_.mode != kModeFree && invocation_.mode != kModeHistorical && !new_campaign();
  }

  void broken(const std::string& what) { broken_.push_back(what); }

  // Codes 1 and 2 are accepted as failures, but only with some console output.
  void judge_end() {
    if (exit_code_ < 0 || exit_code_ > 2) broken("exit code " + std::to_string(exit_code_));
    if (exit_code_ != 0 && console_.empty()) broken("a failed run printed nothing");
  }

  // Only the outputs of the run may appear, and only the losses file of a
  // new campaign may go; a temporary file never stays.
  void judge_names() {
    // A name listed here may appear whatever the exit code. If a failed run creates missions.qvr
    // or the campaign file, the step for that file reports it.
    std::set<std::string> may_appear = {run_log(), "missions.qvr"};
    if (invocation_.mode == kModeHistorical) may_appear.insert("ds.wld");
    if (new_campaign()) may_appear.insert(campaign_file());
    for (const auto& [name, entry] : after_) {
      if (find(before_, name) == nullptr && may_appear.count(name) == 0) {
        broken("a stray file " + name + " appeared");
      }
    }
    for (const auto& [name, entry] : before_) {
      if (find(after_, name) != nullptr) continue;
      if (!(name == losses_file() && new_campaign() && completed())) broken(name + " was removed");
    }
  }

  void judge_mission_file() {
    if (!completed() || new_campaign()) {
      if (!same(before_, after_, "missions.qvr")) {
        broken("missions.qvr changed by a run without a mission");
      }
      return;
    }
    const DirectoryEntry* is = find(after_, "missions.qvr");
    // A campaign run may complete without writing a mission, so an untouched missions.qvr passes
    // there. In the other two modes the file must be complete even if it did not change.
    const bool must_write = invocation_.mode == kModeFree || invocation_.mode == kModeHistorical;
    if (!must_write && same(before_, after_, "missions.qvr")) return;
    if (is == nullptr || is->kind != DirectoryEntry::kFile ||
        is->bytes.size() != kMissionFileSize) {
      broken("missions.qvr is not a complete 664-byte file after a completed run");
      return;
    }
    // The sites come from the snapshot before the run, the state the run started from.
    const std::string problem =
        mission_sites_problem(is->bytes, find(before_, invocation_.world_name + ".mis"));
    if (!problem.empty()) broken("missions.qvr: " + problem);
  }

  void judge_real_mission_file() {
    const std::string name = real_mission_file();
    const DirectoryEntry* was = find(before_, name);
    const DirectoryEntry* is = find(after_, name);
    if (invocation_.mode == kModeHistorical && completed() && was != nullptr && is != nullptr &&
        was->kind == DirectoryEntry::kFile && is->kind == DirectoryEntry::kFile) {
      // Bytes 2 and 3 are the second word of the file. Only a completed mode -5 run may change it;
      // otherwise the whole file has to stay the same.
      if (!differ_only_in(was->bytes, is->bytes, {{2, 3}})) {
        broken(name + " changed outside its last-group word");
      }
      return;
    }
    if (!same(before_, after_, name)) broken(name + " changed by a run that may not change it");
  }

  void judge_campaign_file() {
    const std::string name = campaign_file();
    // A new campaign may replace an older file of the same name, so the result is judged by its
    // own content and not against the former one.
    if (new_campaign() && completed()) {
      if (std::string problem = new_campaign_problem(find(after_, name)); !problem.empty()) {
        broken("a completed new campaign left an incomplete " + name + ": " + problem);
      }
      return;
    }
    const DirectoryEntry* was = find(before_, name);
    const DirectoryEntry* is = find(after_, name);
    if (campaign_run() && completed() && was != nullptr && is != nullptr &&
        was->kind == DirectoryEntry::kFile && is->kind == DirectoryEntry::kFile) {
      // The ranges include both ends: the words at 82 and 84, then the 22 words from 100 to 142.
      if (!differ_only_in(was->bytes, is->bytes, {{82, 85}, {100, 143}})) {
        broken(name + " changed outside its run counters");
      }
      return;
    }
    if (!same(before_, after_, name)) broken(name + " changed by a run that may not change it");
  }

  // The mode -5 restore copies ds.sav over ds.wld whatever happens next.
  void judge_restored_map() {
    if (same(before_, after_, "ds.wld")) return;
    const DirectoryEntry* saved = find(before_, "ds.sav");
    const DirectoryEntry* is = find(after_, "ds.wld");
    if (invocation_.mode == kModeHistorical && saved != nullptr && is != nullptr && *saved == *is)
      return;
    broken("ds.wld is neither as it was nor a copy of ds.sav");
  }

  void judge_other_files() {
    // Files with a step of their own are left out here. Listing the run log lets its content
    // change freely.
    const std::set<std::string> judged = {run_log(),           "missions.qvr",  "ds.wld",
                                          real_mission_file(), campaign_file(), losses_file()};
    for (const auto& [name, entry] : before_) {
      // A file that is gone was already reported by judge_names(), so only names present on both
      // sides are compared.
      if (judged.count(name) == 0 && find(after_, name) != nullptr &&
          !same(before_, after_, name)) {
        broken(name + " changed, though the generator only reads it");
      }
    }
    // Removal is left to judge_names(), which knows when it is allowed.
    if (!same(before_, after_, losses_file()) && find(after_, losses_file()) != nullptr) {
      broken(losses_file() + " changed, though the generator only reads or removes it");
    }
  }

  const RunInvocation& invocation_;
  const DirectorySnapshot& before_;
  const DirectorySnapshot& after_;
  int exit_code_;
  const std::string& console_;
  std::vector<std::string> broken_;
};

}  // namespace

// Elsewhere than on Windows the parameter goes unused, and a file of that name is an ordinary
// entry that counts as stray if it appears.
bool is_lock_file([[maybe_unused]] const std::string& name) {
#ifdef _WIN32
  return name == kLockFileName;
#else
  return false;
#endif
}

// Reads each regular file whole into memory. A directory that cannot be opened throws instead of
// giving an empty snapshot, which would look like a run that lost everything.
DirectorySnapshot snapshot_directory(const std::string& path) {
  DirectorySnapshot snapshot;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    const std::string name = entry.path().filename().string();
    if (!is_lock_file(name)) snapshot[name] = read_entry(entry.path());
  }
  return snapshot;
}

std::vector<std::string> broken_promises(const RunInvocation& invocation,
                                         const DirectorySnapshot& before,
                                         const DirectorySnapshot& after, int exit_code,
                                         const std::string& console) {
  // The temporary Judge lives until the end of this expression, and verdict() returns its list by
  // value, so nothing refers to it afterwards.
  return Judge(invocation, before, after, exit_code, console).verdict();
}

}  // namespace mg
