#include "missionkit/worldtext/world_text_io.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/read_limits.h"
#include "missionkit/worldtext/map_picture.h"
#include "missionkit/worldtext/value_notes.h"
#include "missionkit/worldtext/world_bytes.h"
#include "missionkit/worldtext/world_yaml.h"

namespace mg {

namespace kit {

namespace {

WorldFileNames labelled(const std::string& label, const std::string& world) {
  WorldFileNames names = world_file_names(world);
  for (std::string* name : names.all()) *name = join_path(label, *name);
  return names;
}

bool is_world_file(const std::string& name, const WorldFileNames& names) {
  const auto files = names.all();
  return std::any_of(files.begin(), files.end(),
                     [&name](const std::string* file) { return *file == name; });
}

// A file the store could not read, in one line: the system's reason where
// there is one.
Failure unreadable(const std::string& verb, const std::string& path, const Status& status) {
  const int error = status.failure().os_error;
  return work_failure("missionkit: " + verb + ": " + path + ": cannot be read" +
                      (error == 0 ? "" : std::string(" (") + std::strerror(error) + ")"));
}

// Which section of the YAML holds a file's fields.
int section_of(const std::string& file, const WorldFileNames& names, const ImportedYaml& yaml) {
  const auto files = names.all();
  for (size_t i = 0; i < files.size(); ++i) {
    if (file == *files[i]) return yaml.section_nodes[i];
  }
  return 0;
}

}  // namespace

Result<std::optional<std::string>> read_if_there(FileStore& store, const std::string& verb,
                                                 const std::string& label,
                                                 const std::string& name) {
  const size_t limit = read_limit(name);
  Result<FileContent> content = store.read(name, limit);
  if (content.ok() && content->size > limit) {
    return work_failure("missionkit: " + verb + ": " +
                        too_large(join_path(label, name), content->size, limit).message);
  }
  if (content.ok()) return std::optional<std::string>(std::move(content->bytes));
  if (content.status().cannot_open()) return std::optional<std::string>();
  return unreadable(verb, join_path(label, name), content.status());
}

Result<WorldBytes> read_world_bytes(FileStore& store, const std::string& label,
                                    const std::string& world) {
  const WorldFileNames names = world_file_names(world);
  WorldBytes bytes;
  for (const auto& [name, into] :
       {std::pair{&names.map, &bytes.map}, std::pair{&names.sites, &bytes.sites},
        std::pair{&names.ranges, &bytes.ranges}}) {
    MG_ASSIGN_OR_RETURN(std::optional<std::string> content,
                        read_if_there(store, "export", label, *name));
    if (!content) {
      return work_failure("missionkit: export: " + join_path(label, *name) +
                          ": cannot be read; the generator needs it");
    }
    *into = std::move(*content);
  }
  for (const auto& [name, into] : {std::pair{&names.theatre, &bytes.theatre},
                                   std::pair{&names.real_missions, &bytes.real_missions},
                                   std::pair{&names.balance, &bytes.balance}}) {
    MG_ASSIGN_OR_RETURN(*into, read_if_there(store, "export", label, *name));
  }
  return bytes;
}

Result<ExportedText> export_text(const WorldBytes& bytes, const std::string& label,
                                 const std::string& world, const std::string& program,
                                 const std::vector<std::string>& copies) {
  Result<WorldText> decoded = decode_world(bytes, labelled(label, world));
  if (!decoded.ok()) {
    return work_failure("missionkit: export: " + decoded.failure().message +
                        " (the generator refuses it, so it is not exported)");
  }
  Result<std::string> picture = map_picture(decoded.value().map.cells, program);
  if (!picture.ok()) return work_failure("missionkit: export: " + picture.failure().message);
  const WorldYamlFrame frame{world, program, picture_file_name(world), copies};
  return ExportedText{world_yaml(decoded.value(), frame), std::move(picture.value())};
}

Result<ImportedWorld> import_text(FileStore& store, const std::string& label,
                                  const std::string& yaml_name, const std::string& world) {
  const std::string yaml_label = join_path(label, yaml_name);
  const Result<FileContent> yaml = store.read(yaml_name, kWholeFile);
  if (!yaml.ok()) return unreadable("import", yaml_label, yaml.status());
  Result<YamlTree> tree = YamlTree::parse(yaml->bytes, yaml_label);
  if (!tree.ok()) return tree.failure();
  YamlReader reader(tree.value());
  const std::string from_world = yaml_name.substr(0, yaml_name.size() - 5);
  ImportedYaml imported = read_world_yaml(reader, picture_file_name(from_world));
  if (reader.failed()) return reader.failure();

  const std::string picture_label = join_path(label, imported.picture);
  const Result<FileContent> picture = store.read(imported.picture, kWholeFile);
  if (!picture.ok()) {
    return work_failure(tree.value().where(imported.map_node,
                                           "the map picture " + picture_label + " cannot be read"));
  }
  Result<std::vector<uint8_t>> cells = read_map_picture(picture->bytes, picture_label);
  if (!cells.ok()) return cells.failure();
  imported.world.map.cells = std::move(cells.value());

  ImportedWorld result;
  result.bytes = encode_world(imported.world);
  const WorldFileNames names = world_file_names(world);
  if (const std::optional<ReaderProblem> problem = reader_problem(result.bytes, names)) {
    return work_failure(
        tree.value().where(section_of(problem->file, names, imported),
                           problem->problem + " (the generator would refuse the file)"));
  }
  for (const std::string& name : imported.copies) {
    if (is_world_file(name, names) || is_world_file(name, world_file_names(from_world))) {
      return work_failure(tree.value().where(
          imported.copies_node,
          "copies names " + name + ", a file the YAML itself gives; it cannot be a copy too"));
    }
    Result<FileContent> copy = store.read(name, kWholeFile);
    if (!copy.ok()) {
      return work_failure(
          tree.value().where(imported.copies_node,
                             "copies names " + join_path(label, name) + ", which cannot be read"));
    }
    result.copies.emplace_back(name, std::move(copy->bytes));
  }
  result.notes = value_notes(imported, reader);
  return result;
}

std::vector<NamedFile> files_to_write(const ImportedWorld& imported, const std::string& from_world,
                                      const std::string& world) {
  const WorldFileNames names = world_file_names(world);
  const WorldBytes& bytes = imported.bytes;
  std::vector<NamedFile> files;
  if (bytes.theatre) files.emplace_back(names.theatre, *bytes.theatre);
  files.emplace_back(names.map, bytes.map);
  files.emplace_back(names.sites, bytes.sites);
  files.emplace_back(names.ranges, bytes.ranges);
  if (bytes.real_missions) files.emplace_back(names.real_missions, *bytes.real_missions);
  if (bytes.balance) files.emplace_back(names.balance, *bytes.balance);
  for (const auto& [name, content] : imported.copies) {
    const bool named_for_world = name.rfind(from_world, 0) == 0 && name != kSavedMapName;
    files.emplace_back(named_for_world ? world + name.substr(from_world.size()) : name, content);
  }
  return files;
}

}  // namespace kit

}  // namespace mg
