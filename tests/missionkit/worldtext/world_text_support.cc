/*
 * Takes a world's files through export and import in memory, for the tests of the text form. A set
 * of named files becomes WorldBytes, export turns that into a store of YAML and pictures, and
 * import reads such a store back. Both directions use the directory name "in", which is why it
 * opens the messages.
 */
#include "world_text_support.h"

#include <gtest/gtest.h>

namespace mg {

namespace kit {

namespace {

std::optional<std::string> find(const WorldFileSet& files, const std::string& name) {
  const auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

}  // namespace

WorldBytes world_bytes(const WorldFileSet& files, const std::string& world) {
  const WorldFileNames names = world_file_names(world);
  WorldBytes bytes;
  bytes.theatre = find(files, names.theatre);
  // The map, sites and ranges become empty text when missing; the other files stay optional, so
  // missing and empty differ.
  bytes.map = find(files, names.map).value_or("");
  bytes.sites = find(files, names.sites).value_or("");
  bytes.ranges = find(files, names.ranges).value_or("");
  bytes.real_missions = find(files, names.real_missions);
  bytes.balance = find(files, names.balance);
  bytes.saved_map = find(files, kSavedMapName);
  return bytes;
}

MemoryFiles exported_store(const WorldBytes& bytes, const std::string& world) {
  Result<ExportedText> text = export_text(bytes, "in", world, "missionkit test", {});
  MemoryFiles store;
  if (!text.ok()) {
    // A failed export fails the test but still returns, with an empty store.
    ADD_FAILURE() << text.failure().message;
    return store;
  }
  store.write(yaml_file_name(world), text.value().yaml);
  store.write(picture_file_name(world), text.value().picture);
  // The saved map's picture is stored only when export made one.
  if (!text.value().saved_picture.empty()) {
    store.write(saved_picture_file_name(world), text.value().saved_picture);
  }
  return store;
}

Result<ImportedWorld> import_store(MemoryFiles& store, const std::string& world) {
  return import_text(store, "in", yaml_file_name(world), world);
}

std::string refusal_line(const Result<ImportedWorld>& imported) {
  return imported.ok() ? "accepted" : imported.failure().message;
}

}  // namespace kit

}  // namespace mg
