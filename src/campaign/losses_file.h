// The losses file <world><campaign>.exp: the site elements destroyed so far in
// a campaign. It is written outside this program, between missions, and this
// program only reads it (and removes it when a new campaign is created).
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "model/campaign_state.h"
#include "model/run_observer.h"
#include "model/site_table.h"

namespace mg {

#pragma pack(push, 1)
struct LossRecord {
  uint8_t cell_x;
  uint8_t cell_y;
  int16_t element_number;  // element_id of the destroyed element, minus 1
  uint8_t unused[2];
};
#pragma pack(pop)
static_assert(sizeof(LossRecord) == 6);

// The count word and as many records as it can announce.
constexpr size_t kLossesFileLimit = sizeof(uint16_t) + sizeof(LossRecord) * 65535;

// Strikes every list entry at the record's cell whose site has the element,
// then the objective likewise.
void apply_loss(const LossRecord& loss, const SiteTable& sites, CampaignState& campaign);

// Applies every record of the named losses file to the lists as loaded; a
// missing file holds no losses, and a file cut short holds the records it has.
// A file that is there but cannot be read fails the run.
Status apply_losses(FileStore& files, const std::string& file_name, const SiteTable& sites,
                    CampaignState& campaign, RunObserver* observer = nullptr);

}  // namespace mg
