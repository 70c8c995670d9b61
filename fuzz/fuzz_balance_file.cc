// The balance file reader on arbitrary bytes: eleven periods of 1 to 32767,
// or the run ends with its message.
#include "campaign/balance_file.h"
#include "driver/world_store.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness::start_input();
  harness::write_file(kBalanceFileName, {reinterpret_cast<const char*>(data), size});
  if (harness::run_guarded([] { read_balance_file(); }) >= 0) return 0;
  for (int16_t period : world.balance) {
    harness::check(period >= 1, "a period below 1 was accepted");
  }
  return 0;
}
