/*
 * Turns a seed into a sample world held in memory, then into named byte strings, then into files
 * in one directory. The command reads its options first, so a bad seed or name fails before the
 * disk is touched. One random generator runs through the four building steps, which hand their
 * results on through the shared SampleWorld.
 */
#include "missionkit/sample/sample_world.h"

#include <cerrno>
#include <cstdio>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// Short periods for the lists that hold many targets, long ones for the rare.
constexpr std::array<int16_t, 11> kBalance = {2, 3, 2, 4, 3, 2, 3, 5, 4, 2, 3};

struct Options {
  std::string dir;
  std::string name = "ds";
  uint16_t seed = 1;
};

Result<Options> read_options(const Arguments& arguments) {
  Options options;
  // Needs at least one operand; the count is not checked here.
  options.dir = arguments.operands[0];
  options.name = arguments.value("name").value_or(options.name);
  if (const std::optional<std::string> seed = arguments.value("seed")) {
    MG_ASSIGN_OR_RETURN(const long value,
                        number_argument("sample-world", "--seed", *seed, 0, 65535));
    // The bounds 0 to 65535 given above are those of uint16_t, so the cast loses nothing.
    options.seed = static_cast<uint16_t>(value);
  }
  MG_RETURN_IF_FAILED(world_name_argument("sample-world", options.name));
  return options;
}

}  // namespace

SampleWorld make_sample_world(uint16_t seed) {
  Random rng;
  rng.seed(seed);
  SampleWorld sample;
  // The order is fixed. Home bases are sought on bare terrain, sites then overwrite terrain with
  // tile codes but spare the home base cells, and the missions pick from the coded cells. An added
  // or dropped draw in one step also changes what the later steps make from the same seed.
  make_terrain(rng, sample);
  make_ranges(rng, sample);
  make_sites(rng, sample);
  make_real_missions(rng, sample);
  sample.balance = kBalance;
  return sample;
}

// Writes only new files: a world someone built by hand is never overwritten.
std::vector<std::pair<std::string, std::string>> sample_world_files(const SampleWorld& sample,
                                                                    const std::string& name) {
  // Goes out twice, so the saved map starts equal to the world map.
  const std::string map(sample.map.begin(), sample.map.end());
  return {
      {theatre_file_name(name), theatre_file_bytes(sample)},
      {world_map_file_name(name), map},
      {site_file_name(name), site_file_bytes(sample)},
      {range_file_name(name), range_file_bytes(sample)},
      {real_mission_file_name(name), real_mission_file_bytes(sample)},
      {kBalanceFileName, balance_file_bytes(sample)},
      {kSavedMapName, map},
  };
}

Result<int> run_sample_world(const Arguments& arguments) {
  MG_ASSIGN_OR_RETURN(const Options options, read_options(arguments));
  const SampleWorld sample = make_sample_world(options.seed);
  const std::vector<std::pair<std::string, std::string>> files =
      sample_world_files(sample, options.name);
  // Keeps an error number left by an earlier call from passing for the reason of this failure.
  errno = 0;
  if (!make_directories(options.dir)) {
    return work_failure(with_reason(options.dir + ": cannot create the directory"));
  }
  // No run of the generator sees the world half written.
  HeldFiles held(options.dir, Hold::kExclusive);
  MG_RETURN_IF_FAILED(held.status());
  FileChange change;
  for (const auto& [name, bytes] : files) {
    const std::string path = join_path(options.dir, name);
    // Looked up while the hold is in force and before anything is written, so one existing file
    // refuses the whole world.
    MG_ASSIGN_OR_RETURN(const bool there, file_exists(path));
    if (there) {
      return work_failure(path +
                          " exists: sample-world writes only new files (choose another directory)");
    }
    change.puts.emplace_back(name, bytes);
  }
  // All of the world or none of it.
  if (const Status written = held.files().change(change); !written.ok()) {
    return work_failure(join_path(options.dir, written.failure().file) + ": cannot write the file" +
                        reason(written.failure()));
  }
  std::printf("sample world %s (seed %u) written to %s: %zu sites, %zu ranges, %zu map points\n",
              options.name.c_str(), options.seed, options.dir.c_str(), sample.sites.size(),
              sample.ranges.size(), sample.map_points.size());
  return 0;
}

}  // namespace kit

}  // namespace mg
