/*
 * Works out how many bytes of a file are worth reading and words the refusal of a longer one. The
 * last part of the path picks a format's limit, by the balance file's whole name or else by
 * extension from a table, and an allowance for trailing bytes is added. A caller compares a file's
 * size with that sum and passes both to too_large when the size is greater.
 */
#include "missionkit/kit/read_limits.h"

#include <algorithm>

#include "campaign/balance_file.h"
#include "campaign/campaign_file.h"
#include "campaign/losses_file.h"
#include "historical/real_mission_file.h"
#include "missionkit/kit/failures.h"
#include "model/units.h"
#include "output/mission_layout.h"
#include "world/range_file.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

// A run writes a few lines per mission it makes; a survey's runs write their
// logs in memory, not here.
constexpr size_t kRunLogLimit = 16 << 20;

struct KindLimit {
  const char* extension;
  size_t limit;
};

// By extension; balance.cmp, though a .cmp, is the balance file.
constexpr KindLimit kKindLimits[] = {
    {kTheatreExtension, kTheatreFileLimit},   {kWorldMapExtension, kMapCells},
    {kSavedMapExtension, kMapCells},          {kSiteExtension, kSiteFileLimit},
    {kRangeExtension, kRangeFileLimit},       {kRealMissionExtension, kRealMissionFileLimit},
    {kCampaignExtension, kCampaignFileLimit}, {kLossesExtension, kLossesFileLimit},
    {kMissionExtension, kMissionFileSize},    {kRunLogExtension, kRunLogLimit},
};

// The first table entry whose extension ends the name wins. The comparison is case-sensitive, so
// an extension in another case counts as unknown and gets the largest limit in the table.
size_t format_limit(const std::string& name) {
  if (name == kBalanceFileName) return kBalanceBytesRead;
  size_t largest = 0;
  for (const KindLimit& kind : kKindLimits) {
    if (name.ends_with(kind.extension)) return kind.limit;
    largest = std::max(largest, kind.limit);
  }
  return largest;
}

}  // namespace

size_t read_limit(const std::string& name) {
  // Without this cut, a balance file given with its directory would fail the whole-name comparison
  // in format_limit.
  const size_t slash = name.find_last_of('/');
  return format_limit(slash == std::string::npos ? name : name.substr(slash + 1)) +
         kTrailingBytesRead;
}

Failure too_large(const std::string& path, uint64_t size, size_t limit) {
  return work_failure(path + ": " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(limit) + " a file of its kind can need; not read");
}

}  // namespace kit

}  // namespace mg
