/*
 * Turns a campaign into the bytes of its file and back. The file is one fixed header followed by
 * the entries of the lists, packed without gaps, so the header's counts tell where each list
 * starts. Creation encodes the whole file and puts it in place together with the removal of the
 * losses file. Loading checks the bytes against the site table before the campaign state takes
 * them, and hands back the open file with its header as read. Saving needs that pair: it
 * overwrites one span of the header in place and leaves the lists on disk alone.
 */
#include "campaign/campaign_file.h"

#include <cstring>

#include "base/byte_reader.h"
#include "base/fixed_field.h"
#include "campaign/losses_file.h"
#include "world/theatre_file.h"
#include "world/world_files.h"

namespace mg {

namespace {

using CampaignLists = ListEntry[kListCount][kListCapacity];

// Meant for counts that header_problem has passed: a negative one would lower the total, and with
// it the length demanded of the file.
int entry_sum(const int16_t (&counts)[kListCount]) {
  int sum = 0;
  for (int16_t count : counts) sum += count;
  return sum;
}

std::string site_outside_table(const std::string& what, int16_t site, const SiteTable& sites) {
  return what + " names site " + std::to_string(site) + ", outside the site table of " +
         std::to_string(sites.count) + " sites";
}

// -1 stands for a struck entry or a destroyed objective.
bool names_site_or_struck(int16_t site, const SiteTable& sites) {
  // With 40 sites, -1 and 0 to 39 pass, while -2 and 40 are refused.
  return site == -1 || (site >= 0 && site < sites.count);
}

// Returns the first problem found, or an empty string. It has to run before anything uses the
// counts, since they size the reads and copies of the fixed-capacity lists.
std::string header_problem(const CampaignHeader& header, const SiteTable& sites) {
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
  if (!names_site_or_struck(header.objective.site_index, sites)) {
    return site_outside_table("the objective", header.objective.site_index, sites);
  }
  return {};
}

// Relies on counts already checked by header_problem, which keep j inside a list. Entries past a
// list's count are not looked at.
std::string lists_problem(const CampaignHeader& header, const CampaignLists& lists,
                          const SiteTable& sites) {
  for (int i = 0; i < kListCount; ++i) {
    for (int j = 0; j < header.list_counts[i]; ++j) {
      if (!names_site_or_struck(lists[i][j].site_index, sites)) {
        return site_outside_table("list " + std::to_string(i) + " entry " + std::to_string(j),
                                  lists[i][j].site_index, sites);
      }
    }
  }
  return {};
}

// Called once every check has passed, so a refused file leaves the campaign as it was.
void store_campaign_state(const CampaignHeader& header, const CampaignLists& lists,
                          CampaignState& campaign) {
  campaign.objective_issued = header.objective_issued;
  campaign.mission_number = header.mission_number;
  std::memcpy(campaign.balance, header.balance, sizeof campaign.balance);
  std::memcpy(campaign.rotation, header.rotation, sizeof campaign.rotation);
  std::memcpy(campaign.list_counts, header.list_counts, sizeof campaign.list_counts);
  campaign.objective = header.objective;
  for (int i = 0; i < kListCount; ++i) {
    // Copies the entries in use and no more; slots past the count keep what the campaign held
    // there before.
    std::memcpy(campaign.lists[i], lists[i], sizeof(ListEntry) * header.list_counts[i]);
  }
}

}  // namespace

// Keeps the file name and the operating system's error of the cause beside the console message.
Failure campaign_file_failure(const Failure& cause) {
  return cause.ends_run("Error opening campaign file:EXITING\r\n", KeyWait::kYes, 2);
}

Failure bad_campaign_file(const std::string& problem) {
  return {"Bad Campaign File Specified --> " + problem + "\r\n", KeyWait::kYes, 2};
}

// Only the entries in use are written: with counts 3, 0, 2, the third list starts 3 entries after
// the header. parse_campaign_file reads them back by the same rule, so the two must change
// together.
std::string encode_campaign_file(const std::string& theatre_name, int16_t entry_total,
                                 uint16_t seed, const CampaignState& campaign) {
  CampaignHeader header{};
  copy_text_field(header.theatre_name, theatre_name);
  header.entry_total = entry_total;
  header.objective_issued = campaign.objective_issued;
  header.mission_number = campaign.mission_number;
  header.creation_seed = seed;
  copy_text_field(header.theatre_short_name, theatre_name);
  std::memcpy(header.balance, campaign.balance, sizeof header.balance);
  std::memcpy(header.rotation, campaign.rotation, sizeof header.rotation);
  std::memcpy(header.list_counts, campaign.list_counts, sizeof header.list_counts);
  header.objective = campaign.objective;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (int i = 0; i < kListCount; ++i) {
    bytes.append(reinterpret_cast<const char*>(campaign.lists[i]),
                 sizeof(ListEntry) * campaign.list_counts[i]);
  }
  return bytes;
}

Status write_campaign_file(const Invocation& invocation, int16_t entry_total,
                           const CampaignState& campaign, FileStore& files) {
  // The console bytes differ from those of campaign_file_failure, which end in CR LF, so the two
  // do not stand in for each other.
  const auto creation_failed = [](const Failure& cause) {
    return cause.ends_run("Error opening campaign file:EXITING", KeyWait::kYes, 2);
  };
  // One change: the new campaign never meets the old campaign's losses,
  // and a failed creation keeps the old campaign together with them.
  FileChange change;
  change.puts.emplace_back(campaign_file_name(invocation.world_name, invocation.campaign_name),
                           encode_campaign_file(theatre_file_name(invocation.world_name),
                                                entry_total, invocation.seed, campaign));
  change.removals.push_back(losses_file_name(invocation.world_name, invocation.campaign_name));
  if (Status changed = files.change(change); !changed.ok()) {
    return creation_failed(changed.failure());
  }
  return {};
}

Status parse_campaign_file(const FileContent& file, const std::string& file_name,
                           const SiteTable& sites, CampaignState& campaign) {
  ByteReader reader(file.bytes);
  const uint64_t length = file.size;
  CampaignHeader header{};
  if (length < sizeof header || !reader.read_record(header)) {
    return Failure::bad(file_name + ": the file is " + std::to_string(length) +
                        " bytes long, shorter than its " + std::to_string(sizeof header) +
                        "-byte header");
  }
  if (std::string problem = header_problem(header, sites); !problem.empty()) {
    return Failure::bad(file_name + ": " + problem);
  }
  // Counts of 3, 0, 2 and zeros after them call for the header and 5 entries. A longer file is
  // accepted and its extra bytes are ignored.
  const uint64_t wanted = sizeof header + sizeof(ListEntry) * entry_sum(header.list_counts);
  if (length < wanted) {
    return Failure::bad(file_name + ": the file is " + std::to_string(length) +
                        " bytes long, but its list counts announce " + std::to_string(wanted));
  }
  CampaignLists lists{};
  for (int i = 0; i < kListCount; ++i) {
    reader.read(lists[i], sizeof(ListEntry) * header.list_counts[i]);
  }
  if (std::string problem = lists_problem(header, lists, sites); !problem.empty()) {
    return Failure::bad(file_name + ": " + problem);
  }
  store_campaign_state(header, lists, campaign);
  return {};
}

// The file stays open from here to save_campaign_state, which writes through the same handle.
// Trouble opening or reading it and trouble with its data end the run with different messages,
// both with exit code 2 and a key wait.
Result<OpenCampaignFile> load_campaign_file(const Invocation& invocation, const SiteTable& sites,
                                            CampaignState& campaign, FileStore& files) {
  const std::string name = campaign_file_name(invocation.world_name, invocation.campaign_name);
  Result<std::unique_ptr<UpdatableFile>> file = files.open_for_update(name);
  if (!file.ok()) return campaign_file_failure(file.failure());
  OpenCampaignFile opened{std::move(file.value())};
  const Result<FileContent> content = opened.file->read(kCampaignFileLimit);
  if (!content.ok()) return campaign_file_failure(content.failure());
  if (Status status = parse_campaign_file(content.value(), name, sites, campaign); !status.ok()) {
    return bad_campaign_file(status.failure().message);
  }
  // The campaign state has no place for header fields such as the creation seed, so the header is
  // kept whole for the save to start from.
  ByteReader(content.value().bytes).read_record(opened.loaded);
  return opened;
}

// Changes a run made to the lists or the objective are not carried into the header here; only the
// four fields copied below are.
Status save_campaign_state(const CampaignState& campaign, OpenCampaignFile& campaign_file) {
  CampaignHeader header = campaign_file.loaded;
  header.objective_issued = campaign.objective_issued;
  header.mission_number = campaign.mission_number;
  std::memcpy(header.balance, campaign.balance, sizeof header.balance);
  std::memcpy(header.rotation, campaign.rotation, sizeof header.rotation);
  const std::string_view bytes(reinterpret_cast<const char*>(&header), sizeof header);
  // The span is cut from a full header image, so its offsets are the same in memory and in the
  // file, and bytes not updated above go back as loaded.
  const Status written = campaign_file.file->write_at(
      kIssuedAndNumberOffset,
      bytes.substr(kIssuedAndNumberOffset, kSavedStateEnd - kIssuedAndNumberOffset));
  // Lets go of the file whether or not the write succeeded; the handle is null afterwards, so one
  // load serves one save.
  campaign_file.file.reset();
  if (!written.ok()) return campaign_file_failure(written.failure());
  return {};
}

}  // namespace mg
