/*
 * Builds a small campaign world in memory, writes it out as world files, and works out separately
 * which target lists should come of it. expected_lists takes the cells that cells_of_site finds
 * for each site, puts the pairs in scan order and deals them out by category. The categories are
 * not written to disk; they serve only the expected answer. Other helpers put records straight
 * into run state or search for a seed with the wanted draws.
 */
#include "support/campaign_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "base/memory_files.h"
#include "world/range_file.h"

namespace mg {

std::string balance_file(const std::vector<int>& periods) {
  std::string text;
  for (int period : periods) text += std::to_string(period) + "\r\n";
  return text;
}

std::string losses_file(const std::vector<Loss>& losses, int count) {
  // A count given by the caller goes out as it is, so a test can write a header that disagrees
  // with the records after it.
  std::string bytes =
      bytes_of(static_cast<uint16_t>(count < 0 ? static_cast<int>(losses.size()) : count));
  for (const Loss& loss : losses) {
    bytes.push_back(static_cast<char>(loss.x));
    bytes.push_back(static_cast<char>(loss.y));
    bytes += word(loss.element_number);
    bytes += std::string(2, '\0');
  }
  return bytes;
}

// Changes its own copy of the site; elements past the given ids keep the values they came with.
Site with_elements(Site site, const std::vector<int16_t>& element_ids) {
  if (element_ids.size() > 10) throw std::invalid_argument("a site has ten elements");
  for (size_t i = 0; i < element_ids.size(); ++i) site.elements[i].element_id = element_ids[i];
  return site;
}

ListEntry list_entry(int16_t site, uint8_t x, uint8_t y) {
  return ListEntry{site, x, y};
}

CampaignWorld standard_campaign_world() {
  CampaignWorld w;
  w.sites = {
      with_elements(make_site(40, 1, 0x8000), {5, 6}), with_elements(make_site(41, 1, 0x0001), {1}),
      with_elements(make_site(42, 1, 0x0002), {1, 2}), with_elements(make_site(43, 2, 0x0004), {1}),
      with_elements(make_site(43, 2, 0x0400), {3}),    with_elements(make_site(44, 3, 0x0000), {1}),
      with_elements(make_site(45, 3, 0x0001), {1}),
  };
  // One entry per site, in the order above; 10 sends site 4 to the last of the eleven lists.
  w.categories = {0, 0, 1, 2, 10, 0, 0};
  for (size_t i = 0; i < w.sites.size(); ++i) {
    w.sites[i].offset_x = static_cast<int16_t>(100 * (i + 1));
    w.sites[i].offset_y = static_cast<int16_t>(50 * (i + 1));
    w.sites[i].aux_word = static_cast<int16_t>(i % 2);
  }
  w.cells.push_back({CampaignWorld::kObjectiveX, CampaignWorld::kObjectiveY, 40});
  // Each of these 60 cells gets a code from 41 to 44: (10, 11) gives 21 % 4 = 1, so 42. The 16
  // cells with code 43 count twice, for site 3 and for site 4, which makes the 76 pairs.
  for (int y = 11; y <= 16; ++y) {
    for (int x = 10; x <= 19; ++x)
      w.cells.push_back({x, y, static_cast<uint8_t>(41 + (x + y) % 4)});
  }
  w.cells.push_back({15, 17, 0x90});  // terrain, though its byte reads 144
  w.cells.push_back({16, 17, 50});    // a tile code no site has
  w.cells.push_back({100, 100, 45});  // outside every range
  w.cells.push_back({101, 101, 40});  // the objective's code outside the range
  const int range = w.ranges.add(10, 17);
  // cells_of_site tests for this same rectangle with its own numbers, so the two must change
  // together.
  for (int y = 10; y <= 17; ++y) {
    for (int x = 10; x <= 19; ++x) w.ranges.set(range, x, y);
  }
  w.map_points = {map_point(0, 0), map_point(0, 0), map_point(0, 0), map_point(1000, 2000)};
  return w;
}

void CampaignWorld::write(const TempDir& dir, const std::string& world_name) const {
  MapFile map;
  for (const MapCell& cell : cells) map.set(cell.x, cell.y, cell.code);
  dir.write(world_name + ".dat", theatre_file(map_points, 7, 8));
  dir.write(world_name + ".wld", map.bytes());
  dir.write(world_name + ".mis", site_file(sites));
  dir.write(world_name + ".rng", ranges.bytes());
}

std::vector<MapCell> CampaignWorld::cells_of_site(int16_t site) const {
  std::vector<MapCell> found;
  for (const MapCell& cell : cells) {
    const bool in_range = cell.x >= 10 && cell.x <= 19 && cell.y >= 10 && cell.y <= 17;
    if (in_range && cell.code == sites[site].stmp) found.push_back(cell);
  }
  std::sort(found.begin(), found.end(),
            [](const MapCell& a, const MapCell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return found;
}

std::vector<std::vector<ListEntry>> CampaignWorld::expected_lists() const {
  struct Pair {
    MapCell cell;
    int16_t site;
  };
  std::vector<Pair> pairs;
  for (size_t s = 0; s < sites.size(); ++s) {
    for (const MapCell& cell : cells_of_site(static_cast<int16_t>(s))) {
      if (s == kObjectiveSite && cell.x == kObjectiveX && cell.y == kObjectiveY) continue;
      pairs.push_back({cell, static_cast<int16_t>(s)});
    }
  }
  // A stable sort keeps the ascending site order within one cell: where code 43 lies, site 3 comes
  // before site 4.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return a.cell.y != b.cell.y ? a.cell.y < b.cell.y : a.cell.x < b.cell.x;
  });
  std::vector<std::vector<ListEntry>> lists(11);
  for (const Pair& pair : pairs) {
    lists[categories[pair.site]].push_back(list_entry(pair.site, static_cast<uint8_t>(pair.cell.x),
                                                      static_cast<uint8_t>(pair.cell.y)));
  }
  return lists;
}

std::unique_ptr<RunState> load_world_state(const TempDir& dir, const std::string& world_name) {
  std::unique_ptr<RunState> state = load_world_files(dir, world_name);
  if (state == nullptr) throw std::runtime_error("could not load world " + world_name);
  return state;
}

// The caller must pass no more records than table.sites holds.
SiteTable site_table(const std::vector<Site>& sites) {
  SiteTable table;
  table.count = static_cast<int16_t>(sites.size());
  std::copy(sites.begin(), sites.end(), table.sites);
  return table;
}

void store_lists(const std::vector<std::vector<ListEntry>>& lists, CampaignState& campaign) {
  for (size_t i = 0; i < lists.size(); ++i) {
    campaign.list_counts[i] = static_cast<int16_t>(lists[i].size());
    std::copy(lists[i].begin(), lists[i].end(), campaign.lists[i]);
  }
}

RangeSet range_set(const RangeFile& ranges) {
  // The bytes go through the real range reader from an in-memory file, so no second way of filling
  // a RangeSet has to be kept in step.
  MemoryFiles files({{"store.rng", ranges.bytes()}});
  RangeSet set;
  if (!read_range_file(files, "store.rng", set).ok()) {
    throw std::runtime_error("could not load the ranges");
  }
  return set;
}

uint16_t seed_with_draws(const std::function<bool(Random&)>& wanted) {
  // A 32-bit counter can pass 0xFFFF, where a uint16_t would wrap and never stop.
  for (uint32_t seed = 0; seed <= 0xFFFF; ++seed) {
    Random random;
    random.seed(static_cast<uint16_t>(seed));
    if (wanted(random)) return static_cast<uint16_t>(seed);
  }
  ADD_FAILURE() << "no seed makes the wanted draws";
  return 0;
}

uint16_t seed_drawing_lists(const std::vector<int>& lists) {
  // The predicate gives up at the first wrong draw, and the next seed starts a new generator. For
  // lists 2 and 10 the first draw must leave remainder 2 and the second remainder 10; an empty
  // vector accepts seed 0.
  return seed_with_draws([&](Random& random) {
    for (int list : lists) {
      if (random.draw() % 11 != list) return false;
    }
    return true;
  });
}

}  // namespace mg
