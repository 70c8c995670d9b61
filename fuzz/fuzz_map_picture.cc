// Import's map picture reader on arbitrary bytes: a refusal is one line
// naming the picture; accepted cells written as export writes them read
// back the same.
#include "harness.h"
#include "missionkit/worldtext/map_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mg;
  using namespace mg::kit;
  const MapColours palette = map_palette();
  const Result<std::vector<uint8_t>> cells =
      read_map_picture(std::string(harness::input_bytes(data, size)), "map.png", palette);
  if (!cells.ok()) {
    const std::string& message = cells.failure().message;
    harness::check(cells.failure().exit_code == 1 && message.rfind("map.png: ", 0) == 0 &&
                       message.find('\n') == std::string::npos,
                   "a refusal is not one line naming the picture: " + message);
    return 0;
  }
  harness::check(cells.value().size() == 65536, "a map of other than 65536 cells");
  const Result<std::string> written = map_picture(cells.value(), "fuzz");
  if (!written.ok())
    harness::finding("accepted cells cannot be written: " + written.failure().message);
  const Result<std::vector<uint8_t>> again = read_map_picture(written.value(), "map.png", palette);
  harness::check(again.ok() && again.value() == cells.value(),
                 "the cells written as export writes them read back otherwise");
  return 0;
}
