// Import's YAML reader on arbitrary bytes (then, after the part separator,
// the map picture beside it): a refusal is one line with exit code 1; an
// accepted world exports and imports again to the same files.
#include "base/memory_files.h"
#include "harness.h"
#include "missionkit/worldtext/world_text_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mg;
  using namespace mg::kit;
  const std::vector<std::string_view> parts = harness::split_parts(data, size, 2);
  MemoryFiles store({{"w.yaml", std::string(parts[0])}, {"w-map.png", std::string(parts[1])}});
  const Result<ImportedWorld> imported = import_text(store, "in", "w.yaml", "w");
  if (!imported.ok()) {
    const Failure& refusal = imported.failure();
    harness::check(refusal.exit_code == 1 && !refusal.message.empty() &&
                       refusal.message.find('\n') == std::string::npos,
                   "a refusal is not one line with exit code 1: " + refusal.message);
    return 0;
  }
  const WorldBytes& bytes = imported.value().bytes;
  const Result<ExportedText> text = export_text(bytes, "in", "w", "fuzz", {});
  if (!text.ok()) harness::finding("an imported world does not export: " + text.failure().message);
  MemoryFiles again({{"w.yaml", text.value().yaml}, {"w-map.png", text.value().picture}});
  if (!text.value().saved_picture.empty()) {
    again.write("w-saved-map.png", text.value().saved_picture);
  }
  const Result<ImportedWorld> reimported = import_text(again, "in", "w.yaml", "w");
  if (!reimported.ok()) {
    harness::finding("an exported world is refused: " + reimported.failure().message);
  }
  harness::check(reimported.value().bytes == bytes, "export and import changed the world's files");
  return 0;
}
