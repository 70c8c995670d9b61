// The losses file reader on arbitrary bytes over fixed campaign lists: it
// only ever strikes entries and the objective, and only at cells it names.
#include <cstring>
#include <set>

#include "base/memory_files.h"
#include "campaign/losses_file.h"
#include "harness.h"
#include "world/world_files.h"

namespace mg {

namespace {

// Four sites with elements 1 to 3 (site 3 with ten).
SiteTable small_sites() {
  // Element ids start at s + 1, so site 0 holds 1 to 3, site 1 holds 2 to 4 and site 3 holds 4 to
  // 13.
  SiteTable sites;
  sites.count = 4;
  for (int s = 0; s < 4; ++s) {
    const int elements = s == 3 ? 10 : 3;
    for (int e = 0; e < elements; ++e) {
      sites.sites[s].elements[e].element_id = static_cast<int16_t>(e + 1 + s);
    }
  }
  return sites;
}

// Lists 0 to 2 of entries on cells (x, y) for x, y from 0 to 5.
CampaignState small_campaign() {
  CampaignState campaign;
  for (int16_t list = 0; list < 3; ++list) {
    campaign.list_counts[list] = 36;
    for (int j = 0; j < 36; ++j) {
      // Each list has one entry per cell, and the site shifts with the list: j = 8 is cell (2, 1),
      // with site 0 in list 0, 1 in list 1 and 2 in list 2.
      campaign.lists[list][j] = {static_cast<int16_t>((j + list) % 4), static_cast<uint8_t>(j % 6),
                                 static_cast<uint8_t>(j / 6)};
    }
  }
  // Cell (3, 3) is also that of entry 21 in each filled list, and in list 1 that entry has site 2
  // as well.
  campaign.objective = {2, 3, 3};
  return campaign;
}

std::set<std::pair<uint8_t, uint8_t>> loss_cells(const uint8_t* data, size_t size) {
  std::set<std::pair<uint8_t, uint8_t>> cells;
  // Records are six bytes long after a two-byte head and begin with the cell. A partial last
  // record is left out: 14 bytes give records at 2 and 8, 13 bytes only the one at 2.
  for (size_t at = 2; at + 6 <= size; at += 6) cells.insert({data[at], data[at + 1]});
  return cells;
}

void check_only_struck(const ListEntry& was, const ListEntry& is,
                       const std::set<std::pair<uint8_t, uint8_t>>& cells) {
  // The test runs one way only: an entry left standing at a cell some loss names is no finding.
  if (std::memcmp(&was, &is, sizeof was) == 0) return;
  harness::check(is.site_index == -1 && is.cell_x == was.cell_x && is.cell_y == was.cell_y,
                 "an entry changed other than by a strike");
  harness::check(cells.count({was.cell_x, was.cell_y}) == 1,
                 "an entry at a cell no loss names was struck");
}

void check_losses(const uint8_t* data, size_t size) {
  const SiteTable sites = small_sites();
  const CampaignState before = small_campaign();
  CampaignState campaign = before;
  MemoryFiles files({{"wc.exp", std::string(harness::input_bytes(data, size))}});
  // Whatever the bytes are, the reader must return ok, so malformed content counts as a finding
  // here if it is refused.
  harness::check(apply_losses(files, losses_file_name("w", "c"), sites, campaign).ok(),
                 "a losses file in memory failed to be read");
  const auto cells = loss_cells(data, size);
  for (int list = 0; list < kListCount; ++list) {
    harness::check(campaign.list_counts[list] == before.list_counts[list], "a list count changed");
    // Runs to the capacity, not to the list count, so a write into an unused slot shows up as
    // well.
    for (int j = 0; j < kListCapacity; ++j) {
      check_only_struck(before.lists[list][j], campaign.lists[list][j], cells);
    }
  }
  check_only_struck(before.objective, campaign.objective, cells);
}

}  // namespace

}  // namespace mg

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mg::check_losses(data, size);
  return 0;
}
