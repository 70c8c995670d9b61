// The round trip over the worlds the fuzz corpora hold: each reader's inputs
// in place of that file of a sound world, and the worlds of the whole-run
// inputs, wherever the generator's readers accept them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "missionkit/worldtext/world_bytes.h"
#include "whole_run_input.h"
#include "world_text_support.h"

namespace mg {

namespace kit {

namespace {

namespace fs = std::filesystem;

struct Corpus {
  const char* directory;
  const char* file;   // the world's file each input stands for; empty for whole runs
  size_t header = 0;  // bytes of the input before the file: the target's own choices
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A world of the input's files, when its world's own files are all files.
std::optional<std::pair<std::string, WorldFileSet>> whole_run_world(const std::string& input) {
  const WholeRun run =
      decode_whole_run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  WorldFileSet files;
  for (const auto& [name, file] : run.files) {
    if (file.directory) return std::nullopt;
    files[name] = file.bytes;
  }
  const WorldFileNames names = world_file_names(run.world_name);
  for (const std::string* needed : {&names.map, &names.sites, &names.ranges}) {
    if (files.count(*needed) == 0) return std::nullopt;
  }
  return std::pair{run.world_name, files};
}

class CorpusRoundTrip : public testing::TestWithParam<Corpus> {};

TEST_P(CorpusRoundTrip, GivesTheSameBytesForEveryWorldThatLoads) {
  int loaded = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(FUZZ_CORPUS_DIR) / GetParam().directory)) {
    const std::string input = read_file(entry.path());
    std::string world = "w";
    WorldFileSet files = sample_world(world);
    if (*GetParam().file != '\0') {
      if (input.size() < GetParam().header) continue;
      files[GetParam().file] = input.substr(GetParam().header);
      // The real mission file is judged against the theatre and the ranges.
      if (GetParam().file != std::string("w.rel")) files.erase("w.rel");
    } else if (auto whole = whole_run_world(input)) {
      std::tie(world, files) = *whole;
    } else {
      continue;
    }
    const WorldBytes bytes = world_bytes(files, world);
    if (reader_problem(bytes, world_file_names(world))) continue;
    ++loaded;
    MemoryFiles store = exported_store(bytes, world);
    Result<ImportedWorld> imported = import_store(store, world);
    ASSERT_TRUE(imported.ok()) << entry.path() << ": " << imported.failure().message;
    const WorldBytes& back = imported.value().bytes;
    EXPECT_TRUE(back.theatre == bytes.theatre && back.map == bytes.map &&
                back.sites == bytes.sites && back.ranges == bytes.ranges &&
                back.real_missions == bytes.real_missions && back.balance == bytes.balance)
        << entry.path();
  }
  RecordProperty("worlds_that_load", loaded);
  EXPECT_GT(loaded, 0) << "no input of the corpus loads";
}

INSTANTIATE_TEST_SUITE_P(
    Corpora, CorpusRoundTrip,
    testing::Values(Corpus{"theatre_data", "w.dat"}, Corpus{"world_map", "w.wld"},
                    Corpus{"sites", "w.mis"}, Corpus{"ranges", "w.rng"},
                    Corpus{"real_mission_file", "w.rel", 4}, Corpus{"balance_file", "balance.cmp"},
                    Corpus{"whole_run", ""}),
    [](const testing::TestParamInfo<Corpus>& param) { return std::string(param.param.directory); });

}  // namespace

}  // namespace kit

}  // namespace mg
