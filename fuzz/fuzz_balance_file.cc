// The balance file reader on arbitrary bytes: eleven periods of 1 to 32767,
// or a failure with its message.
#include "base/memory_files.h"
#include "campaign/balance_file.h"
#include "harness.h"
#include "world/world_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mg;
  MemoryFiles files({{kBalanceFileName, std::string(harness::input_bytes(data, size))}});
  int16_t balance[kListCount] = {};
  if (harness::exit_code_of(read_balance_file(files, balance)) >= 0) return 0;
  for (int16_t period : balance) {
    harness::check(period >= 1, "a period below 1 was accepted");
  }
  return 0;
}
