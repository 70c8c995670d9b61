/*
 * Fills site_count and site_table in the shared world store from a site file and finds sites by
 * tile code. read_site_file accepts only records in stmp order, because find_sites_by_stmp chooses
 * its direction by comparing codes. load_sites passes a failed read to fatal, so the lookups work
 * on a table that was read in full and found sorted.
 */
#include "world/sites.h"

#include "base/binary_file.h"
#include "base/fatal.h"
#include "driver/world_store.h"

namespace {

// The index of the first site out of stmp order, or -1.
int first_unsorted_site() {
  // Only a drop in stmp counts as disorder; repeated codes are allowed and end up adjacent.
  for (int i = 1; i < world.site_count; ++i) {
    if (world.site_table[i].stmp < world.site_table[i - 1].stmp) return i;
  }
  return -1;
}

}  // namespace

LoadStatus read_site_file(const std::string& file_name) {
  BinaryFile file = BinaryFile::open(file_name, "rb");
  if (!file.is_open()) return LoadStatus::not_found();

  int16_t count = 0;
  if (file.read(&count, sizeof count) != sizeof count) {
    return LoadStatus::bad(file_name + ": the file is too short to hold its site count");
  }
  if (count < 0 || count > kMaxSites) {
    return LoadStatus::bad(file_name + ": site count " + std::to_string(count) +
                           " is outside 0 to " + std::to_string(kMaxSites));
  }
  const size_t wanted = sizeof(Site) * static_cast<size_t>(count);
  if (file.read(world.site_table, wanted) != wanted) {
    return LoadStatus::bad(file_name + ": the file ends before its " + std::to_string(count) +
                           " sites");
  }
  // Stored only after the records arrived in full, and before the order check, which reads it.
  world.site_count = count;
  if (int i = first_unsorted_site(); i >= 0) {
    return LoadStatus::bad(file_name + ": site " + std::to_string(i) + " (stmp " +
                           std::to_string(world.site_table[i].stmp) +
                           ") is out of order: the sites must be sorted by tile code");
  }
  return LoadStatus::ok();
}

void load_sites(const std::string& world_name) {
  LoadStatus status = read_site_file(world_name + ".mis");
  // A file that can't be opened is reported by world name; the next case reports the file and what
  // is wrong in it.
  if (status.kind == LoadStatus::kNotFound) {
    fatal("Bad World Specified --> " + world_name, KeyWait::kYes, 2);
  }
  if (status.kind == LoadStatus::kBad) {
    fatal("Bad World Specified --> " + status.problem + "\r\n", KeyWait::kYes, 2);
  }
}

// first is written only on a match, so callers must look at the returned number before using it.
int16_t find_sites_by_stmp(int16_t code, int16_t& first) {
  const int count = world.site_count;
  if (count == 0) return 0;
  auto stmp = [](int i) { return static_cast<int>(world.site_table[i].stmp); };
  // With 10 sites and the code at index 2 only, p goes 5, 3, 2 with steps 2 and 1.
  int p = count / 2;
  int step = count / 4;
  int moves = 0;
  for (;;) {
    if (stmp(p) > code) {
      p -= step;
    } else if (stmp(p) < code) {
      p += step;
    }
    step = step / 2 < 1 ? 1 : step / 2;
    // Caps the moves at half the table plus one, so a code that falls between two sites can't keep
    // the loop going.
    if (++moves > count / 2 + 1) return 0;
    if (p < 0 || p >= count) return 0;
    if (stmp(p) == code) break;
  }
  while (p > 0 && stmp(p - 1) == code) --p;
  first = static_cast<int16_t>(p);
  // p was moved back to the first equal site, so counting forward covers the whole run.
  int16_t n = 0;
  while (p + n < count && stmp(p + n) == code) ++n;
  return n;
}

// A plain scan upwards, so the first hit is the lowest index whatever the order of the table.
int16_t first_site_with_stmp(int16_t code) {
  for (int i = 0; i < world.site_count; ++i) {
    if (world.site_table[i].stmp == code) return static_cast<int16_t>(i);
  }
  return -1;
}
