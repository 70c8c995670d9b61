// Writes the seed corpora of the fuzz targets from the sample world:
//   write_seed_corpus <corpus directory>
// The campaign modes' inputs carry a campaign file that a mode -2 run of the
// generator makes over the sample world's files in memory.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "harness.h"
#include "missionkit/worldtext/world_text_io.h"
#include "support/sample_world.h"
#include "support/world_files.h"
#include "whole_run_input.h"

namespace mg {

namespace {

namespace fs = std::filesystem;

void write_seed(const fs::path& corpus, const std::string& target, const std::string& name,
                const std::string& bytes) {
  fs::create_directories(corpus / target);
  std::ofstream(corpus / target / name, std::ios::binary) << bytes;
}

// The campaign file of a new campaign on the sample world, or nothing when
// the generator cannot make one.
std::string new_campaign_file(const std::string& world_name, const WorldFileSet& files) {
  MemoryFiles store(files);
  run_generator({world_name, "-2", "1", kSampleCampaign}, store);
  return store.content(world_name + kSampleCampaign + ".cmp");
}

void write_whole_run_seeds(const fs::path& corpus) {
  for (const char* world_name : kWholeRunWorlds) {
    WorldFileSet files = sample_world(world_name, 4);
    const std::string campaign = new_campaign_file(world_name, files);
    if (!campaign.empty()) files[std::string(world_name) + kSampleCampaign + ".cmp"] = campaign;
    for (int16_t mode : kWholeRunModes) {
      WholeRun run{mode, 1, world_name, {}};
      for (const auto& [name, bytes] : files) run.files[name] = {false, bytes};
      write_seed(corpus, "whole_run", "mode" + std::to_string(mode) + "-" + world_name,
                 encode_whole_run(run));
    }
  }
}

// The smallest inputs that once showed a fault.
void write_regression_seeds(const fs::path& corpus) {
  // A historical run whose records all stand on terrain keeps the theatre's
  // slots; slot 1 names site 6 of a table of 6 sites.
  WholeRun run{-5, 1, "w", {}};
  WorldFileSet files = sample_world("w", 4);
  files["w.dat"] = with_word(files["w.dat"], 106 + 14 + 2, 6);
  const MissionRecord terrain = mission_record(1, 200, 200);
  files["w.rel"] = real_mission_file(-1, {{terrain, terrain}, {terrain, terrain}});
  for (const auto& [name, bytes] : files) run.files[name] = {false, bytes};
  write_seed(corpus, "whole_run", "regression-slot-beyond-the-sites", encode_whole_run(run));
}

void write_reader_seeds(const fs::path& corpus) {
  const WorldFileSet files = sample_world("w", 4);
  const std::string campaign = new_campaign_file("w", files);
  write_seed(corpus, "theatre_data", "sample", files.at("w.dat"));
  write_seed(corpus, "world_map", "sample", files.at("w.wld"));
  write_seed(corpus, "sites", "sample", files.at("w.mis"));
  write_seed(corpus, "ranges", "sample", files.at("w.rng"));
  // Two ranges, five map points, seed 1.
  write_seed(corpus, "real_mission_file", "sample",
             std::string("\x02\x05\x01\x00", 4) + files.at("w.rel"));
  write_seed(corpus, "balance_file", "sample", files.at("balance.cmp"));
  write_seed(corpus, "losses_file", "sample", files.at("wc.exp"));
  // The six sites of the sample world, a campaign mission (then the
  // objective mission), every cell in the range.
  write_seed(corpus, "campaign_file", "campaign", std::string("\x06\x00\x00", 3) + campaign);
  write_seed(corpus, "campaign_file", "objective", std::string("\x06\x01\x00", 3) + campaign);
}

// The YAML and picture of the sample world as export writes them, once with
// the saved map as the world's map and once with a saved map of its own.
void write_text_seeds(const fs::path& corpus) {
  const WorldFileSet files = sample_world("w", 4);
  kit::WorldBytes bytes{files.at("w.dat"), files.at("w.wld"), files.at("w.mis"),
                        files.at("w.rng"), files.at("w.rel"), files.at("balance.cmp"),
                        files.at("w.wld")};
  const std::string separator(harness::kPartSeparator);
  const kit::ExportedText same = kit::export_text(bytes, "in", "w", "seed", {}).value();
  write_seed(corpus, "world_yaml", "sample", same.yaml + separator + same.picture);
  write_seed(corpus, "map_picture", "sample", same.picture);
  (*bytes.saved_map)[0] = '\x03';
  const kit::ExportedText own = kit::export_text(bytes, "in", "w", "seed", {}).value();
  // The YAML's saved map names a picture the input does not give.
  write_seed(corpus, "world_yaml", "saved-map-of-its-own", own.yaml + separator + own.picture);
  write_seed(corpus, "map_picture", "saved-map", own.saved_picture);
  // A chunk announcing 117 MB, which libpng once took before reading it.
  write_seed(
      corpus, "map_picture", "regression-chunk-past-the-end",
      same.picture.substr(0, 33) + std::string("\x07\0\0\x0EtEXt", 8) + same.picture.substr(33));
  // Once refused with a message of two lines, holding the key.
  write_seed(corpus, "world_yaml", "regression-key-of-two-lines",
             "site_file: {\"a\\nb\": 1}\n" + separator + same.picture);
}

}  // namespace

}  // namespace mg

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path corpus = std::filesystem::absolute(argv[1]);
  mg::write_reader_seeds(corpus);
  mg::write_whole_run_seeds(corpus);
  mg::write_regression_seeds(corpus);
  mg::write_text_seeds(corpus);
  return 0;
}
