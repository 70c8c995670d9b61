// Placeholder until the campaign paths land.
#include "base/fatal.h"
#include "campaign/balance_file.h"
#include "campaign/campaign_creation.h"
#include "campaign/campaign_file.h"
#include "campaign/campaign_mission.h"
#include "campaign/losses_file.h"
#include "campaign/objective_mission.h"

namespace {
// Being noreturn, it lets the functions below that have a return type end in this call without a
// return statement. fatal must itself never come back, since returning from a noreturn function is
// undefined behaviour.
[[noreturn]] void not_yet() {
  fatal("campaign modes are not available yet\r\n", KeyWait::kNo, 2);
}
}  // namespace

void read_balance_file() {
  not_yet();
}
int16_t create_campaign() {
  not_yet();
}
void write_campaign_file(const std::string&, const std::string&, int16_t, uint16_t) {
  not_yet();
}
BinaryFile load_campaign_file(const std::string&, const std::string&) {
  not_yet();
}
void save_campaign_state(BinaryFile&) {
  not_yet();
}
void apply_losses(const std::string&, const std::string&) {
  not_yet();
}
void make_campaign_mission(BinaryFile&) {
  not_yet();
}
void make_objective_mission(BinaryFile&, int16_t, uint8_t, uint8_t) {
  not_yet();
}
