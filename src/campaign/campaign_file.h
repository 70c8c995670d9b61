// The campaign file <world><campaign>.cmp: the whole state of a campaign
// between runs. Created once; later runs load it whole and rewrite only the
// counters that move from run to run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/campaign_state.h"
#include "model/invocation.h"
#include "model/site_table.h"

namespace mg {

// The theatre name fields hold the theatre data file's name.
constexpr size_t kTheatreNameSize = 80;

#pragma pack(push, 1)
// The fixed part of the file; the list blocks follow it: list 0's entries,
// then list 1's, up to list 10, list i contributing list_counts[i] entries.
struct CampaignHeader {
  char theatre_name[kTheatreNameSize];  // the theatre data file's name, NUL-filled
  int16_t entry_total;                  // written at creation, never read back
  int16_t objective_issued;
  int16_t mission_number;
  uint16_t creation_seed;
  char theatre_short_name[12];  // the same name, cut to 12 bytes
  int16_t balance[kListCount];
  int16_t rotation[kListCount];
  int16_t list_counts[kListCount];
  ListEntry objective;
};
#pragma pack(pop)
static_assert(sizeof(CampaignHeader) == 170);
static_assert(offsetof(CampaignHeader, entry_total) == 80);
static_assert(offsetof(CampaignHeader, creation_seed) == 86);
static_assert(offsetof(CampaignHeader, balance) == 100);
static_assert(offsetof(CampaignHeader, objective) == 166);

// Bytes 82 to 85 and 100 to 143: the only bytes a campaign run rewrites.
constexpr size_t kIssuedAndNumberOffset = offsetof(CampaignHeader, objective_issued);
constexpr size_t kBalanceAndRotationOffset = offsetof(CampaignHeader, balance);
constexpr size_t kSavedStateEnd = offsetof(CampaignHeader, list_counts);

// The longest file a reader looks at: the header and eleven full lists.
constexpr size_t kCampaignFileLimit =
    sizeof(CampaignHeader) + sizeof(ListEntry) * kListCount * kListCapacity;

// "Error opening campaign file:EXITING\r\n" for a campaign file that cannot
// be opened, read or written in a campaign run, with the cause kept.
Failure campaign_file_failure(const Failure& cause);

// "Bad Campaign File Specified --> <problem>", where the problem starts with
// the file's name.
Failure bad_campaign_file(const std::string& problem);

// The bytes of a new campaign file for the campaign; the name fields hold
// theatre_name and NUL bytes after it.
std::string encode_campaign_file(const std::string& theatre_name, int16_t entry_total,
                                 uint16_t seed, const CampaignState& campaign);

// Creates the campaign file of the invocation beside any old one and renames
// it into place, then removes the losses file. A file that cannot be created,
// or a losses file that cannot be removed, fails the run with the old
// campaign and its losses as they were.
Status write_campaign_file(const Invocation& invocation, int16_t entry_total,
                           const CampaignState& campaign, FileStore& files);

// Checks a campaign file's bytes against its own limits and the loaded site
// table, and only then fills the campaign. file_name names it in problems.
Status parse_campaign_file(const FileContent& file, const std::string& file_name,
                           const SiteTable& sites, CampaignState& campaign);

// A campaign file open for reading and writing, with its header as loaded.
struct OpenCampaignFile {
  std::unique_ptr<UpdatableFile> file;
  CampaignHeader loaded{};
};

// Fills the campaign from the invocation's campaign file and keeps the file
// open. A file that cannot be opened or that breaks the format fails the run
// before anything is drawn or written.
Result<OpenCampaignFile> load_campaign_file(const Invocation& invocation, const SiteTable& sites,
                                            CampaignState& campaign, FileStore& files);

// Rewrites objective_issued, mission_number, balance and rotation in place,
// bytes 82 to 143 in one write (86 to 99 as loaded), so that a run killed at
// any moment leaves either the old state or the new one; synced, then the
// file is closed. A failed write fails with the campaign file's message.
Status save_campaign_state(const CampaignState& campaign, OpenCampaignFile& campaign_file);

}  // namespace mg
