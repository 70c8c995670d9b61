#include "campaign/losses_file.h"

#include "base/binary_file.h"
#include "driver/world_store.h"

namespace {

// A site lists at most ten elements; an element_id of 0 ends the list early,
// so an element_id of 0 is never compared.
bool site_has_element(int16_t site, int16_t element_id) {
  for (const Element& element : world.site_table[site].elements) {
    if (element.element_id == 0) return false;
    if (element.element_id == element_id) return true;
  }
  return false;
}

// Usable, at the loss's cell, and its site has the lost element.
bool loss_hits(const ListEntry& entry, const LossRecord& loss, int16_t element_id) {
  return !is_struck(entry) && entry.cell_x == loss.cell_x && entry.cell_y == loss.cell_y &&
         site_has_element(entry.site_index, element_id);
}

}  // namespace

std::string losses_file_name(const std::string& world_name, const std::string& campaign_name) {
  return world_name + campaign_name + ".exp";
}

void apply_loss(const LossRecord& loss) {
  // The sum is a 16-bit word: 32767 + 1 wraps to -32768.
  const int16_t element_id = static_cast<int16_t>(loss.element_number + 1);
  for (int i = 0; i < kListCount; ++i) {
    for (int j = 0; j < world.list_counts[i]; ++j) {
      ListEntry& entry = world.campaign_lists[i][j];
      if (loss_hits(entry, loss, element_id)) entry.site_index = -1;
    }
  }
  if (loss_hits(world.objective, loss, element_id)) world.objective.site_index = -1;
}

void apply_losses(const std::string& world_name, const std::string& campaign_name) {
  BinaryFile file = BinaryFile::open(losses_file_name(world_name, campaign_name), "rb");
  if (!file.is_open()) return;
  uint16_t count = 0;
  if (!file.read_record(count)) return;
  LossRecord loss{};
  for (uint16_t r = 0; r < count && file.read_record(loss); ++r) apply_loss(loss);
}
