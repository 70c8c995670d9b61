/*
 * Loads a world's sites and finds them by stmp. load_sites wraps read_site_file and turns its
 * failures into messages that end the run. The reader refuses a table that is not in ascending
 * stmp order, because find_sites_by_stmp steps up or down by comparison and expects equal codes
 * side by side; first_site_with_stmp scans from the start and needs no order.
 */
#include "world/site_file.h"

#include "base/byte_reader.h"
#include "world/world_files.h"

namespace mg {

namespace {

// The index of the first site out of stmp order, or -1.
int first_unsorted_site(const SiteTable& sites) {
  // Equal neighbours are in order: stmps 5, 7, 7, 6 give index 3.
  for (int i = 1; i < sites.count; ++i) {
    if (sites.sites[i].stmp < sites.sites[i - 1].stmp) return i;
  }
  return -1;
}

}  // namespace

Status read_site_file(FileStore& files, const std::string& file_name, SiteTable& sites) {
  MG_ASSIGN_OR_RETURN(const FileContent& file, files.read(file_name, kSiteFileLimit));
  ByteReader reader(file.bytes);

  int16_t count = 0;
  if (!reader.read_record(count)) {
    return Failure::bad(file_name + ": the file is too short to hold its site count");
  }
  if (count < 0 || count > kMaxSites) {
    return Failure::bad(file_name + ": site count " + std::to_string(count) + " is outside 0 to " +
                        std::to_string(kMaxSites));
  }
  const size_t wanted = sizeof(Site) * static_cast<size_t>(count);
  if (reader.read(sites.sites, wanted) != wanted) {
    return Failure::bad(file_name + ": the file ends before its " + std::to_string(count) +
                        " sites");
  }
  sites.count = count;
  // The order check loops up to sites.count, so the new count must be stored before it.
  if (int i = first_unsorted_site(sites); i >= 0) {
    return Failure::bad(file_name + ": site " + std::to_string(i) + " (stmp " +
                        std::to_string(sites.sites[i].stmp) +
                        ") is out of order: the sites must be sorted by tile code");
  }
  return {};
}

Status load_sites(FileStore& files, const std::string& world_name, SiteTable& sites) {
  const Status status = read_site_file(files, site_file_name(world_name), sites);
  if (status.ok()) return {};
  if (status.code() == Code::kBadData) {
    return status.failure().ends_run(
        std::string(kBadWorld) + " --> " + status.failure().message + "\r\n", KeyWait::kYes, 2);
  }
  return status.failure().ends_run(std::string(kBadWorld) + " --> " + world_name, KeyWait::kYes, 2);
}

SiteRun find_sites_by_stmp(int16_t code, const SiteTable& sites) {
  const int count = sites.count;
  // Without sites there is no middle record to compare with.
  if (count == 0) return {};
  auto stmp = [&sites](int i) { return static_cast<int>(sites.sites[i].stmp); };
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
    // The step never drops below 1, so a code between two neighbours would swing between them
    // forever without this limit. Among 10, 20, ... 80, code 20 is found by p = 4, 2, 1, while
    // code 25 swings between 1 and 2 until the sixth move passes the limit of 5.
    if (++moves > count / 2 + 1) return {};
    if (p < 0 || p >= count) return {};
    if (stmp(p) == code) break;
  }
  while (p > 0 && stmp(p - 1) == code) --p;
  SiteRun run{static_cast<int16_t>(p), 0};
  while (p + run.count < count && stmp(p + run.count) == code) ++run.count;
  return run;
}

int16_t first_site_with_stmp(int16_t code, const SiteTable& sites) {
  for (int i = 0; i < sites.count; ++i) {
    if (sites.sites[i].stmp == code) return static_cast<int16_t>(i);
  }
  return -1;
}

}  // namespace mg
