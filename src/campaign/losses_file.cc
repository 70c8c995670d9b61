/*
 * Reads a count and up to that many loss records, and strikes what each one hits by setting its
 * site_index to -1. apply_losses does the reading and hands each whole record to apply_loss, which
 * searches all the lists and then the objective. A record that matches nothing changes nothing.
 */
#include "campaign/losses_file.h"

#include "base/byte_reader.h"
#include "campaign/campaign_file.h"
#include "campaign/usable_entries.h"
#include "world/world_files.h"

namespace mg {

namespace {

// A site lists at most ten elements; an element_id of 0 ends the list early,
// so an element_id of 0 is never compared.
bool site_has_element(const Site& site, int16_t element_id) {
  for (const Element& element : site.elements) {
    if (element.element_id == 0) return false;
    if (element.element_id == element_id) return true;
  }
  return false;
}

// Usable, at the loss's cell, and its site has the lost element.
bool loss_hits(const ListEntry& entry, const LossRecord& loss, int16_t element_id,
               const SiteTable& sites) {
  // The struck test has to come first: a struck entry's site_index is -1 and must not index sites.
  return !is_struck(entry) && entry.cell_x == loss.cell_x && entry.cell_y == loss.cell_y &&
         site_has_element(sites[entry.site_index], element_id);
}

}  // namespace

void apply_loss(const LossRecord& loss, const SiteTable& sites, CampaignState& campaign) {
  // The sum is a 16-bit word: 32767 + 1 wraps to -32768.
  const int16_t element_id = static_cast<int16_t>(loss.element_number + 1);
  for (int i = 0; i < kListCount; ++i) {
    for (int j = 0; j < campaign.list_counts[i]; ++j) {
      ListEntry& entry = campaign.lists[i][j];
      // The search goes on after a hit, since several entries may match one loss.
      if (loss_hits(entry, loss, element_id, sites)) entry.site_index = -1;
    }
  }
  if (loss_hits(campaign.objective, loss, element_id, sites)) campaign.objective.site_index = -1;
}

Status apply_losses(FileStore& files, const std::string& file_name, const SiteTable& sites,
                    CampaignState& campaign, RunObserver* observer) {
  const Result<FileContent> file = files.read(file_name, kLossesFileLimit);
  // Tested before ok(), which would turn a file that cannot be opened into a failed run.
  if (file.status().cannot_open()) return {};
  if (!file.ok()) {
    const Failure bad = bad_campaign_file(file_name + ": the file cannot be read");
    return file.failure().ends_run(bad.message, bad.key_wait, bad.exit_code);
  }
  ByteReader reader(file.value().bytes);
  uint16_t count = 0;
  // A file too short for the count word changes nothing and is no error.
  if (!reader.read_record(count)) return {};
  const int usable_before = observer != nullptr ? usable_entries(campaign) : 0;
  const bool objective_before = !is_struck(campaign.objective);
  LossRecord loss{};
  int records = 0;
  // The count is tested before the read: with a count of 2 and three records the third stays
  // unread, and with a count of 3 and bytes for only two, records ends at 2.
  for (; records < count && reader.read_record(loss); ++records) apply_loss(loss, sites, campaign);
  if (observer != nullptr) {
    observer->losses_applied(records, usable_before - usable_entries(campaign),
                             objective_before && is_struck(campaign.objective));
  }
  return {};
}

}  // namespace mg
