// The input of the whole-run target: a run's mode, seed and world name, and
// the files of its directory. Parts are split at harness::kPartSeparator: the
// header (mode selector, seed low and high byte, world selector), then one
// part per name of whole_run_file_names(world), in its order. A file part
// starts with a kind byte, 1 for a directory in place of the file and
// anything else for a file holding the rest of the part; an empty part leaves
// the file out.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mg {

inline constexpr std::array<int16_t, 7> kWholeRunModes = {-1, -2, -3, -4, -5, 0, 7};
inline constexpr std::array<const char*, 2> kWholeRunWorlds = {"w", "ds"};
inline constexpr const char* kWholeRunCampaign = "c";

// The names a run of the world may touch (world/world_files.h), sorted:
// its files, run log and real mission file, ds.sav, ds.wld, balance.cmp,
// missions.qvr and campaign kWholeRunCampaign's two files.
std::vector<std::string> whole_run_file_names(const std::string& world_name);

struct WholeRunFile {
  bool directory = false;
  std::string bytes;
};

struct WholeRun {
  int16_t mode = -1;
  uint16_t seed = 0;
  std::string world_name = "w";
  // By name as the run sees it (the world name put in).
  std::map<std::string, WholeRunFile> files;
};

WholeRun decode_whole_run(const uint8_t* data, size_t size);

// Files with names outside whole_run_file_names(run.world_name) are left out.
std::string encode_whole_run(const WholeRun& run);

}  // namespace mg
