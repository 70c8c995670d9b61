// The campaign file <world><campaign>.cmp: the whole state of a campaign
// between runs. Created once; later runs load it whole and rewrite only the
// counters that move from run to run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/binary_file.h"
#include "base/load_status.h"
#include "driver/world_store.h"

#pragma pack(push, 1)
// The fixed part of the file; the list blocks follow it: list 0's entries,
// then list 1's, up to list 10, list i contributing list_counts[i] entries.
struct CampaignHeader {
  char theatre_name[kTextBufferSize];  // the theatre data file's name, NUL-filled
  int16_t entry_total;                 // written at creation, never read back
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
constexpr long kIssuedAndNumberOffset = offsetof(CampaignHeader, objective_issued);
constexpr long kBalanceAndRotationOffset = offsetof(CampaignHeader, balance);

std::string campaign_file_name(const std::string& world_name, const std::string& campaign_name);

// The campaign file of this run, from the world and campaign names of the
// command line.
std::string running_campaign_file_name();

// Ends the run with "Bad Campaign File Specified --> <problem>", where the
// problem starts with the file's name.
[[noreturn]] void bad_campaign_file(const std::string& problem);

// The bytes of a new campaign file for the campaign in the world store.
std::string encode_campaign_file(int16_t entry_total, uint16_t seed);

// Creates the campaign file beside any old one and renames it into place,
// then removes the losses file. A file that cannot be created ends the run
// with the old campaign and its losses as they were.
void write_campaign_file(const std::string& world_name, const std::string& campaign_name,
                         int16_t entry_total, uint16_t seed);

// Opens the named file for reading and rewriting, checks it against its own
// limits and the loaded site table, and only then fills the campaign state
// of the world store. On kOk the file is left open in file.
LoadStatus read_campaign_file(const std::string& file_name, BinaryFile& file);

// Fills the campaign state of the world store; returns the file, still open
// for reading and writing. A file that cannot be opened or that breaks the
// format ends the run before anything is drawn or written.
BinaryFile load_campaign_file(const std::string& world_name, const std::string& campaign_name);

// Rewrites objective_issued, mission_number, balance and rotation in place.
void save_campaign_state(BinaryFile& campaign_file);
