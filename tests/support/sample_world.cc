#include "support/sample_world.h"

#include <vector>

#include "support/campaign_world.h"
#include "support/world_files.h"

namespace mg {

namespace {

// Sites sorted by tile code. Group 1: 40 (the only objective candidate), 41,
// 42; group 2: 43 (two sites share it), 44. Every site has elements 1 and 2.
std::vector<Site> sample_sites() {
  struct SiteFields {
    uint8_t stmp, group;
    uint16_t kind_bits;
  };
  const SiteFields fields[] = {{40, 1, 0x8000}, {41, 1, 0x0001}, {42, 1, 0x0002},
                               {43, 2, 0x0004}, {43, 2, 0x0008}, {44, 2, 0x0010}};
  std::vector<Site> sites;
  int16_t i = 0;
  for (const SiteFields& f : fields) {
    Site site = make_site(f.stmp, f.group, f.kind_bits);
    site.elements[0].element_id = 1;
    site.elements[1].element_id = 2;
    site.offset_x = static_cast<int16_t>(300 * i);
    site.offset_y = static_cast<int16_t>(4095 - 200 * i);
    site.aux_word = static_cast<int16_t>(i % 2);
    sites.push_back(site);
    ++i;
  }
  return sites;
}

// Row 0 carries codes 41 to 44 in turn on columns 0 to 59 and row 2 on
// columns 0 to 29; the objective candidate stands at (5, 1) and (70, 3).
MapFile sample_map() {
  MapFile map;
  for (int x = 0; x < 60; ++x) map.set(x, 0, static_cast<uint8_t>(41 + x % 4));
  for (int x = 0; x < 30; ++x) map.set(x, 2, static_cast<uint8_t>(41 + x % 4));
  map.set(5, 1, 40).set(70, 3, 40);
  return map;
}

// Range 0: rows 0 and 1, columns 0 to 127, which hold 75 pairs besides the
// objective's; range 1: rows 2 and 3, every column.
std::string sample_ranges() {
  RangeFile ranges;
  ranges.add(0, 1);
  ranges.add(2, 3);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 128; ++x) ranges.set(0, x, y);
  }
  for (int y = 2; y < 4; ++y) {
    for (int x = 0; x < 256; ++x) ranges.set(1, x, y);
  }
  return ranges.bytes();
}

// Three map points, then the home bases of ranges 0 and 1.
std::string sample_theatre() {
  return theatre_file({map_point(1, 1), map_point(2, 2), map_point(3, 3), map_point(640, 320),
                       map_point(1280, 960)},
                      11, 12);
}

std::string sample_real_missions() {
  return real_mission_file(
      -1, {{mission_record(1, 0, 0), mission_record(1, 1, 0)},
           {mission_record(2, 0, 2), mission_record(2, 1, 2), mission_record(1, 5, 1)}});
}

}  // namespace

WorldFileSet sample_world(const std::string& world_name, int map_rows) {
  const std::string map = sample_map().bytes().substr(0, static_cast<size_t>(map_rows) * 256);
  WorldFileSet files;
  files[world_name + ".dat"] = sample_theatre();
  files[world_name + ".wld"] = map;
  files[world_name + ".mis"] = site_file(sample_sites());
  files[world_name + ".rng"] = sample_ranges();
  files[world_name + ".rel"] = sample_real_missions();
  files["ds.sav"] = world_name == "ds" ? map : std::string(300, '\x07');
  files["balance.cmp"] = balance_file({1, 2, 1, 3, 1, 2, 1, 1, 2, 1, 1});
  // One loss: element 1 of the site at (1, 0).
  files[world_name + kSampleCampaign + ".exp"] = losses_file({{1, 0, 0}});
  files["missions.qvr"] = std::string(664, 'P');
  return files;
}

}  // namespace mg
