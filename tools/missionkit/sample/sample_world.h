// missionkit sample-world DIR [--name NAME] [--seed N]: a complete, plausible
// theatre on which every mode of the generator runs, the same for the same seed.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "historical/real_mission_file.h"
#include "missionkit/kit/command_line.h"
#include "model/records.h"
#include "model/units.h"

namespace mg {

namespace kit {

// The terrain values of the sample map; every other byte below 32 is terrain
// too, and 32 to 127 are tile codes.
enum SampleTerrain : uint8_t {
  kWater = 0,
  kCoast = 1,
  kGrassland = 2,
  kDesert = 3,
  kHills = 4,
  kMountains = 5,
};

struct SampleRange {
  uint8_t first_row = 255;
  uint8_t last_row = 0;
  std::bitset<kMapCells> cells;
};

struct SampleWorld {
  std::vector<uint8_t> map = std::vector<uint8_t>(kMapCells, kGrassland);
  std::vector<SampleRange> ranges;
  std::vector<int8_t> first_range = std::vector<int8_t>(kMapCells, -1);  // per cell, or -1
  std::vector<MapPoint> map_points;  // the last ranges.size() are the home bases
  std::vector<Site> sites;           // sorted by stmp
  std::vector<std::vector<MissionRecord>> real_mission_groups;
  std::array<int16_t, 11> balance{};
};

// The pieces, in the order make_sample_world runs them; each draws from rng.
void make_terrain(Random& rng, SampleWorld& sample);
void make_ranges(Random& rng, SampleWorld& sample);
void make_sites(Random& rng, SampleWorld& sample);
void make_real_missions(Random& rng, SampleWorld& sample);

SampleWorld make_sample_world(uint16_t seed);

// "Fuel depot" for category 4: what the sites of each campaign list are.
const char* sample_category_name(int category);

// The bytes of each file of the world.
std::string theatre_file_bytes(const SampleWorld& sample);
std::string range_file_bytes(const SampleWorld& sample);
std::string site_file_bytes(const SampleWorld& sample);
std::string real_mission_file_bytes(const SampleWorld& sample);
std::string balance_file_bytes(const SampleWorld& sample);

// Every file sample-world writes for the world name, with its bytes, in the
// order it writes them.
std::vector<std::pair<std::string, std::string>> sample_world_files(const SampleWorld& sample,
                                                                    const std::string& name);

Result<int> run_sample_world(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
