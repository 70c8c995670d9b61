/*
 * Carries a world between a file store and its YAML. For export, read_world_bytes collects the
 * files and export_text turns them into YAML and map pictures. For import, import_text reads the
 * YAML, the pictures and the copies it names and builds the bytes of the files, and files_to_write
 * then pairs those bytes with their names. The generator's readers must accept the bytes both
 * ways, before decoding on export and after encoding on import. Nothing is written to the store
 * here: results go back to the caller, and the first failure ends the work.
 */
#include "missionkit/worldtext/world_text_io.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/read_limits.h"
#include "missionkit/kit/words.h"
#include "missionkit/worldtext/map_picture.h"
#include "missionkit/worldtext/value_notes.h"
#include "missionkit/worldtext/world_bytes.h"
#include "missionkit/worldtext/world_yaml.h"

namespace mg {

namespace kit {

namespace {

// These names serve messages; the store is asked for files by their bare names. all() gives
// pointers into names, so the loop changes the struct itself.
WorldFileNames labelled(const std::string& label, const std::string& world) {
  WorldFileNames names = world_file_names(world);
  for (std::string* name : names.all()) *name = join_path(label, *name);
  return names;
}

// The balance file counts too, under the same name for every world.
bool is_world_file(const std::string& name, const WorldFileNames& names) {
  const auto files = names.all();
  return std::any_of(files.begin(), files.end(),
                     [&name](const std::string* file) { return *file == name; });
}

// Why the store could not read a file, as " (reason)": the system's
// reason where there is one.
std::string why_unreadable(const Status& status) {
  if (status.code() == Code::kRefused) return " (not a regular file; a link is not followed)";
  return bracketed_reason(status.failure());
}

// A file the store could not read, in one line.
Failure unreadable(const std::string& verb, const std::string& path, const Status& status) {
  return work_failure("" + verb + ": " + path + ": cannot be read" + why_unreadable(status));
}

// The cells of the picture named at the node, read by the YAML's colours.
Result<std::vector<uint8_t>> picture_cells(FileStore& store, const std::string& label,
                                           const std::string& name, const YamlTree& tree, int node,
                                           const MapColours& colours) {
  // The joined path is for messages only. A picture that cannot be read is reported at the YAML
  // node that names it, one that is too large under its own path.
  const std::string path = join_path(label, name);
  const Result<FileContent> picture = store.read(name, kMapPictureLimit);
  if (!picture.ok()) {
    return tree.failure_at(
        node, "the map picture " + path + " cannot be read" + why_unreadable(picture.status()));
  }
  // A read can succeed and still report a size above the limit, so the size is tested before the
  // bytes are used.
  if (picture->size > kMapPictureLimit) {
    return whole_line_failure(path, too_large(path, picture->size, kMapPictureLimit).message);
  }
  return read_map_picture(picture->bytes, path, colours);
}

// The copies a YAML may name: the campaign files of the world it came from,
// and ds.sav from an export made before the YAML gave it.
std::optional<std::string> copy_problem(const std::string& name, const std::string& from_world,
                                        const std::string& world, const ImportedYaml& yaml) {
  // Names of both worlds are refused: the new one's because the copy would clash with a file made
  // from the YAML, the old one's because the YAML already holds that content. ds.sav is refused
  // only when the YAML has a saved map of its own.
  if (is_world_file(name, world_file_names(world)) ||
      is_world_file(name, world_file_names(from_world)) ||
      (name == kSavedMapName && yaml.has_saved_map)) {
    return printable("copies names " + name +
                     ", a file the YAML itself gives; it cannot be a copy too");
  }
  if (name == kSavedMapName || campaign_of_file(from_world, name).has_value()) return std::nullopt;
  return printable("copies names " + name + ", which is no file of world " + from_world +
                   " (a copy is one of its campaign files, " +
                   campaign_file_name(from_world, "NAME") + " or " +
                   losses_file_name(from_world, "NAME") + ")");
}

// Which section of the YAML holds a file's fields.
int section_of(const std::string& file, const WorldFileNames& names, const ImportedYaml& yaml) {
  // The place in all() is also the index into section_nodes, so a file added to one needs the same
  // place in the other. A name that matches none gives node 0.
  const auto files = names.all();
  for (size_t i = 0; i < files.size(); ++i) {
    if (file == *files[i]) return yaml.section_nodes[i];
  }
  return 0;
}

// A copy's name in the world imported: a campaign file of the world it came
// from is the same campaign's file there; ds.sav keeps its name.
std::string copy_name(const std::string& name, const std::string& from_world,
                      const std::string& world) {
  // Campaign X of world a, imported as b, gets the name that campaign X has in b. The extension
  // tells the campaign file from the losses file; a name that belongs to no campaign is returned
  // unchanged.
  const std::optional<std::string> campaign = campaign_of_file(from_world, name);
  if (!campaign) return name;
  return name.ends_with(kCampaignExtension) ? campaign_file_name(world, *campaign)
                                            : losses_file_name(world, *campaign);
}

}  // namespace

// There are three outcomes: the bytes, an empty optional when the file cannot be opened, and a
// failure when it is too large or cannot be read for another reason. Callers decide whether an
// absent file matters.
Result<std::optional<std::string>> read_if_there(FileStore& store, const std::string& verb,
                                                 const std::string& label,
                                                 const std::string& name) {
  const size_t limit = read_limit(name);
  Result<FileContent> content = store.read(name, limit);
  if (content.ok() && content->size > limit) {
    return work_failure("" + verb + ": " +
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
  // These three files are required, so an empty optional becomes a failure here. The pairs point
  // into names and bytes, and storing through them fills the result.
  for (const auto& [name, into] :
       {std::pair{&names.map, &bytes.map}, std::pair{&names.sites, &bytes.sites},
        std::pair{&names.ranges, &bytes.ranges}}) {
    MG_ASSIGN_OR_RETURN(std::optional<std::string> content,
                        read_if_there(store, "export", label, *name));
    if (!content) {
      return work_failure("export: " + join_path(label, *name) +
                          ": cannot be read; the generator needs it");
    }
    *into = std::move(*content);
  }
  // An absent file is no error here and leaves its member empty.
  for (const auto& [name, into] : {std::pair{&names.theatre, &bytes.theatre},
                                   std::pair{&names.real_missions, &bytes.real_missions},
                                   std::pair{&names.balance, &bytes.balance}}) {
    MG_ASSIGN_OR_RETURN(*into, read_if_there(store, "export", label, *name));
  }
  MG_ASSIGN_OR_RETURN(bytes.saved_map, read_if_there(store, "export", label, kSavedMapName));
  return bytes;
}

Result<ExportedText> export_text(const WorldBytes& bytes, const std::string& label,
                                 const std::string& world, const std::string& program,
                                 const std::vector<std::string>& copies) {
  // Decoding comes first, as it also runs the generator's readers; a refused world gets neither
  // picture nor YAML.
  Result<WorldText> decoded = decode_world(bytes, labelled(label, world));
  if (!decoded.ok()) {
    return work_failure("export: " + decoded.failure().message +
                        " (the generator refuses it, so it is not exported)");
  }
  const WorldText& text = decoded.value();
  Result<std::string> picture = map_picture(text.map.cells, program);
  if (!picture.ok()) return work_failure("export: " + picture.failure().message);
  ExportedText exported;
  exported.picture = std::move(picture.value());
  // The empty fourth field is the name of the saved picture. It stays empty unless the saved map
  // differs.
  WorldYamlFrame frame{world, program, picture_file_name(world), "", copies};
  // A saved map that is the world's map is said so; another gets a picture.
  if (bytes.saved_map && *bytes.saved_map != bytes.map) {
    Result<std::string> saved = map_picture(text.saved_map->cells, program);
    if (!saved.ok()) return work_failure("export: " + saved.failure().message);
    frame.saved_picture = saved_picture_file_name(world);
    exported.saved_picture = std::move(saved.value());
  }
  exported.yaml = world_yaml(text, frame);
  return exported;
}

Result<ImportedWorld> import_text(FileStore& store, const std::string& label,
                                  const std::string& yaml_name, const std::string& world) {
  const std::string yaml_label = printable(join_path(label, yaml_name));
  const Result<FileContent> yaml = store.read(yaml_name, kWorldYamlLimit);
  if (!yaml.ok()) return unreadable("import", yaml_label, yaml.status());
  if (yaml->size > kWorldYamlLimit) {
    return whole_line_failure(yaml_label,
                              too_large(yaml_label, yaml->size, kWorldYamlLimit).message);
  }
  Result<YamlTree> tree = YamlTree::parse(yaml->bytes, yaml_label);
  if (!tree.ok()) return tree.failure();
  YamlReader reader(tree.value());
  // Drops the five characters of ".yaml", so "ds.yaml" gives "ds"; yaml_name must end that way.
  // The result gives the default picture name and the names that copies may have.
  const std::string from_world = yaml_name.substr(0, yaml_name.size() - 5);
  ImportedYaml imported = read_world_yaml(reader, picture_file_name(from_world));
  // Problems gather in the reader while the sections are read, so imported must not be used before
  // this test.
  if (reader.failed()) return reader.failure();

  // The cells come from the picture and not from the YAML text, so they must be in place before
  // encode_world runs.
  MG_ASSIGN_OR_RETURN(imported.world.map.cells,
                      picture_cells(store, label, imported.picture, tree.value(), imported.map_node,
                                    imported.colours));
  if (imported.has_saved_map) {
    // No picture name means that ds.sav equals the world's map. The whole MapText is copied, with
    // its trailing bytes and file length, which is why the map's cells have to be filled in first.
    if (imported.saved_picture.empty()) {
      imported.world.saved_map = imported.world.map;
    } else {
      // Only the cells are replaced; trailing bytes and length stay as the YAML gave them.
      MG_ASSIGN_OR_RETURN(imported.world.saved_map->cells,
                          picture_cells(store, label, imported.saved_picture, tree.value(),
                                        imported.saved_map_node, imported.colours));
    }
  }

  ImportedWorld result;
  result.bytes = encode_world(imported.world);
  // The readers and section_of must get the same names, since the file named in a problem is
  // looked up among them to find its section.
  const WorldFileNames names = world_file_names(world);
  if (const std::optional<ReaderProblem> problem = reader_problem(result.bytes, names)) {
    return tree.value().failure_at(section_of(problem->file, names, imported),
                                   problem->problem + " (the generator would refuse the file)");
  }
  // copies and copy_nodes run side by side: entry i of the second is the place in the YAML that
  // names entry i of the first.
  for (size_t i = 0; i < imported.copies.size(); ++i) {
    const std::string& name = imported.copies[i];
    const int node = imported.copy_nodes[i];
    if (const std::optional<std::string> problem =
            copy_problem(name, from_world, world, imported)) {
      return tree.value().failure_at(node, *problem);
    }
    Result<FileContent> copy = store.read(name, kWholeFile);
    if (!copy.ok()) {
      return tree.value().failure_at(node, "copies names " + printable(join_path(label, name)) +
                                               ", which cannot be read" +
                                               why_unreadable(copy.status()));
    }
    // The copy keeps its old name here, and its bytes pass through undecoded; files_to_write gives
    // it the new name.
    result.copies.emplace_back(name, std::move(copy->bytes));
  }
  // Notes do not stop an import, so they are gathered only once nothing can fail any more.
  result.notes = value_notes(imported, reader);
  return result;
}

// from_world must be the world the YAML was exported from, or copy_name would not know the
// campaign files and would leave their old names.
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
  // ds.sav cannot come twice, here and among the copies, because copy_problem refuses it as a copy
  // when the YAML has a saved map.
  if (bytes.saved_map) files.emplace_back(kSavedMapName, *bytes.saved_map);
  for (const auto& [name, content] : imported.copies) {
    files.emplace_back(copy_name(name, from_world, world), content);
  }
  return files;
}

}  // namespace kit

}  // namespace mg
