#include "campaign/campaign_file.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "campaign/losses_file.h"

namespace {

using CampaignLists = ListEntry[kListCount][kListCapacity];

int entry_sum(const int16_t (&counts)[kListCount]) {
  int sum = 0;
  for (int16_t count : counts) sum += count;
  return sum;
}

std::string site_outside_table(const std::string& what, int16_t site) {
  return what + " names site " + std::to_string(site) + ", outside the site table of " +
         std::to_string(world.site_count) + " sites";
}

// -1 stands for a struck entry or a destroyed objective.
bool names_site_or_struck(int16_t site) {
  return site == -1 || (site >= 0 && site < world.site_count);
}

std::string header_problem(const CampaignHeader& header) {
  for (int i = 0; i < kListCount; ++i) {
    if (header.list_counts[i] < 0 || header.list_counts[i] > kListCapacity) {
      return "list " + std::to_string(i) + " count " + std::to_string(header.list_counts[i]) +
             " is outside 0 to " + std::to_string(kListCapacity);
    }
  }
  // The rotation divides by every period.
  for (int i = 0; i < kListCount; ++i) {
    if (header.balance[i] < 1) {
      return "list " + std::to_string(i) + " balance period " + std::to_string(header.balance[i]) +
             " is below 1";
    }
  }
  if (!names_site_or_struck(header.objective.site_index)) {
    return site_outside_table("the objective", header.objective.site_index);
  }
  return {};
}

std::string lists_problem(const CampaignHeader& header, const CampaignLists& lists) {
  for (int i = 0; i < kListCount; ++i) {
    for (int j = 0; j < header.list_counts[i]; ++j) {
      if (!names_site_or_struck(lists[i][j].site_index)) {
        return site_outside_table("list " + std::to_string(i) + " entry " + std::to_string(j),
                                  lists[i][j].site_index);
      }
    }
  }
  return {};
}

void store_campaign_state(const CampaignHeader& header, const CampaignLists& lists) {
  world.objective_issued = header.objective_issued;
  world.mission_number = header.mission_number;
  std::memcpy(world.balance, header.balance, sizeof world.balance);
  std::memcpy(world.rotation, header.rotation, sizeof world.rotation);
  std::memcpy(world.list_counts, header.list_counts, sizeof world.list_counts);
  world.objective = header.objective;
  for (int i = 0; i < kListCount; ++i) {
    std::memcpy(world.campaign_lists[i], lists[i], sizeof(ListEntry) * header.list_counts[i]);
  }
}

}  // namespace

std::string campaign_file_name(const std::string& world_name, const std::string& campaign_name) {
  return world_name + campaign_name + ".cmp";
}

std::string running_campaign_file_name() {
  return campaign_file_name(world.saved_argv.at(1), world.saved_argv.at(4));
}

void bad_campaign_file(const std::string& problem) {
  fatal("Bad Campaign File Specified --> " + problem + "\r\n", KeyWait::kYes, 2);
}

std::string encode_campaign_file(int16_t entry_total, uint16_t seed) {
  CampaignHeader header{};
  std::memcpy(header.theatre_name, world.text_buffer, sizeof header.theatre_name);
  header.entry_total = entry_total;
  header.objective_issued = world.objective_issued;
  header.mission_number = world.mission_number;
  header.creation_seed = seed;
  std::memcpy(header.theatre_short_name, world.text_buffer, sizeof header.theatre_short_name);
  std::memcpy(header.balance, world.balance, sizeof header.balance);
  std::memcpy(header.rotation, world.rotation, sizeof header.rotation);
  std::memcpy(header.list_counts, world.list_counts, sizeof header.list_counts);
  header.objective = world.objective;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (int i = 0; i < kListCount; ++i) {
    bytes.append(reinterpret_cast<const char*>(world.campaign_lists[i]),
                 sizeof(ListEntry) * world.list_counts[i]);
  }
  return bytes;
}

void write_campaign_file(const std::string& world_name, const std::string& campaign_name,
                         int16_t entry_total, uint16_t seed) {
  if (!replace_file_atomically(campaign_file_name(world_name, campaign_name),
                               encode_campaign_file(entry_total, seed))) {
    fatal("Error opening campaign file:EXITING", KeyWait::kYes, 2);
  }
  // Only once the new campaign is in place: a failed creation keeps the old
  // campaign together with its losses.
  std::remove(losses_file_name(world_name, campaign_name).c_str());
}

LoadStatus read_campaign_file(const std::string& file_name, BinaryFile& file) {
  BinaryFile opened = BinaryFile::open(file_name, "r+b");
  if (!opened.is_open()) return LoadStatus::not_found();
  const long length = opened.length();
  CampaignHeader header{};
  if (length < static_cast<long>(sizeof header) || !opened.read_record(header)) {
    return LoadStatus::bad(file_name + ": the file is " + std::to_string(length) +
                           " bytes long, shorter than its " + std::to_string(sizeof header) +
                           "-byte header");
  }
  if (std::string problem = header_problem(header); !problem.empty()) {
    return LoadStatus::bad(file_name + ": " + problem);
  }
  const long wanted =
      static_cast<long>(sizeof header + sizeof(ListEntry) * entry_sum(header.list_counts));
  if (length < wanted) {
    return LoadStatus::bad(file_name + ": the file is " + std::to_string(length) +
                           " bytes long, but its list counts announce " + std::to_string(wanted));
  }
  CampaignLists lists{};
  for (int i = 0; i < kListCount; ++i) {
    opened.read(lists[i], sizeof(ListEntry) * header.list_counts[i]);
  }
  if (std::string problem = lists_problem(header, lists); !problem.empty()) {
    return LoadStatus::bad(file_name + ": " + problem);
  }
  store_campaign_state(header, lists);
  file = std::move(opened);
  return LoadStatus::ok();
}

BinaryFile load_campaign_file(const std::string& world_name, const std::string& campaign_name) {
  BinaryFile file;
  const LoadStatus status = read_campaign_file(campaign_file_name(world_name, campaign_name), file);
  if (status.kind == LoadStatus::kNotFound) {
    fatal("Error opening campaign file:EXITING\r\n", KeyWait::kYes, 2);
  }
  if (status.kind == LoadStatus::kBad) bad_campaign_file(status.problem);
  return file;
}

void save_campaign_state(BinaryFile& campaign_file) {
  campaign_file.seek_to(kIssuedAndNumberOffset);
  campaign_file.write(&world.objective_issued, sizeof world.objective_issued);
  campaign_file.write(&world.mission_number, sizeof world.mission_number);
  campaign_file.seek_to(kBalanceAndRotationOffset);
  campaign_file.write(world.balance, sizeof world.balance);
  campaign_file.write(world.rotation, sizeof world.rotation);
}
