#include "missionkit/worldtext/world_text_verbs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/directory_files.h"
#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/worldtext/world_file_names.h"
#include "missionkit/worldtext/world_text_io.h"

#ifndef WORLDTEXT_PROGRAM
#error "the build defines WORLDTEXT_PROGRAM, \"missionkit\" and the project's version"
#endif

namespace mg {

namespace kit {

namespace {

bool has_suffix(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The names in the directory, sorted, that pass the test; a directory that
// cannot be listed fails (verb: "export").
template <typename Test>
Result<std::vector<std::string>> names_in(const std::string& dir, const std::string& verb,
                                          Test test) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) {
    return work_failure(verb + ": " + dir + ": cannot be listed" + bracketed_reason(errno));
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    if (test(std::string(entry->d_name))) names.emplace_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

// The world's campaign and losses files, which are the state of runs.
Result<std::vector<std::string>> copy_names(const std::string& dir, const std::string& world) {
  return names_in(dir, "export", [&world](const std::string& name) {
    return campaign_of_file(world, name).has_value();
  });
}

// INDIR's files as import reads them: a symbolic link is refused, as the
// store refuses one in place of a file it writes, so that no file from
// outside the folder is taken into a world.
class FilesWithoutLinks : public DirectoryFiles {
 public:
  explicit FilesWithoutLinks(const std::string& dir) : DirectoryFiles(dir), dir_(dir) {}
  Result<FileContent> read(const std::string& name, size_t limit) override {
    MG_RETURN_IF_FAILED(refuse_link(name));
    return DirectoryFiles::read(name, limit);
  }
  Result<size_t> read_into(const std::string& name, char* into, size_t size) override {
    MG_RETURN_IF_FAILED(refuse_link(name));
    return DirectoryFiles::read_into(name, into, size);
  }

 private:
  Status refuse_link(const std::string& name) const {
    struct stat info {};
    if (lstat(join_path(dir_, name).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      return Failure::of_file(Code::kRefused, name);
    }
    return {};
  }

  std::string dir_;
};

// why: the bracketed reason, or nothing.
Failure cannot_be_written(const std::string& path, const std::string& why) {
  return work_failure(path + ": cannot be written" + why);
}

// Whether another world of the directory, named world and more, may own
// the campaign or losses file name of world: one whose own files stand
// there.
bool claimed_by_longer_world(const std::string& name, const std::string& world,
                             const std::set<std::string>& names) {
  const size_t campaign_end = name.size() - std::string_view(kCampaignExtension).size();
  for (size_t end = world.size() + 1; end <= campaign_end; ++end) {
    for (const std::string& file : mg::world_file_names(name.substr(0, end))) {
      if (names.count(file) != 0) return true;
    }
  }
  return false;
}

// The files of the world in the directory that an import replacing it
// removes: its own files, its real missions, its campaigns and their
// losses (but those another world there may own) and, for the world whose
// map the historical mode restores, the saved map. The balance periods,
// shared by every world, the run log and the mission file stay.
std::vector<std::string> replaced_world_files(const std::vector<std::string>& listed,
                                              const std::string& world) {
  const std::set<std::string> names(listed.begin(), listed.end());
  std::vector<std::string> removed;
  const WorldFileNames own = world_file_names(world);
  for (const std::string* name : own.all()) {
    if (*name != kBalanceFileName && names.count(*name) != 0) removed.push_back(*name);
  }
  if (own.map == kRestoredMapName && names.count(kSavedMapName) != 0) {
    removed.push_back(kSavedMapName);
  }
  for (const std::string& name : names) {
    if (campaign_of_file(world, name).has_value() && !claimed_by_longer_world(name, world, names)) {
      removed.push_back(name);
    }
  }
  return removed;
}

// Every file is put in place in one change of the directory, all or
// nothing: a run that holds it sees the old files or the new, whole. A
// target that would refuse its write is found before the first is written.
// With a world to replace, its files that are not written go in the same
// change; how many comes back.
Result<size_t> write_files(const std::string& dir, const std::vector<NamedFile>& files,
                           const std::string& replaced_world) {
  if (!make_directories(dir))
    return work_failure(with_reason(dir + ": cannot create the directory"));
  // No run of the generator sees the world half written.
  HeldFiles held(dir, Hold::kExclusive);
  MG_RETURN_IF_FAILED(held.status());
  DirectoryFiles& store = held.files();
  for (const auto& [name, bytes] : files) {
    if (const int refused = write_refusal(join_path(dir, name)); refused != 0) {
      return cannot_be_written(join_path(dir, name), bracketed_reason(refused));
    }
  }
  FileChange change;
  change.puts = files;
  if (!replaced_world.empty()) {
    MG_ASSIGN_OR_RETURN(const std::vector<std::string> listed,
                        names_in(dir, "import", [](const std::string&) { return true; }));
    // What the import writes is replaced, not removed.
    for (const std::string& name : replaced_world_files(listed, replaced_world)) {
      const bool written = std::any_of(files.begin(), files.end(), [&name](const NamedFile& file) {
        return file.first == name;
      });
      if (!written) change.removals.push_back(name);
    }
  }
  const Status changed = store.change(change);
  if (changed.ok()) return change.removals.size();
  const Failure& failure = changed.failure();
  const std::string at = join_path(dir, failure.file.empty() ? dir : failure.file);
  // Once the change is recorded, it is as good as made.
  if (store.read(kChangeJournalName, 0).ok()) {
    return work_failure(at + ": cannot be written" + bracketed_reason(failure) +
                        "; the change is recorded, and the next run in " + dir + " completes it");
  }
  return cannot_be_written(at, bracketed_reason(failure));
}

// The world's bytes, and its copies added to files, read while no run of
// the generator rewrites a file. A copy gone since the directory was listed
// is left out; one that cannot be read fails the export, before a failure
// of the world's bytes.
Result<WorldBytes> read_held(const std::string& dir, const std::string& world,
                             const std::vector<std::string>& copies,
                             std::vector<NamedFile>& files) {
  HeldFiles held(dir, Hold::kShared);
  MG_RETURN_IF_FAILED(held.status());
  Result<WorldBytes> bytes = read_world_bytes(held.files(), dir, world);
  for (const std::string& name : copies) {
    MG_ASSIGN_OR_RETURN(std::optional<std::string> copy,
                        read_if_there(held.files(), "export", dir, name));
    if (copy) files.emplace_back(name, std::move(*copy));
  }
  return bytes;
}

Status export_world(const Arguments& args) {
  const std::string& dir = args.operands[0];
  const std::string& world = args.operands[1];
  const std::string& out = args.operands[2];
  if (const Status found = require_directory(dir); !found.ok()) {
    return work_failure("export: " + found.failure().message);
  }
  MG_RETURN_IF_FAILED(world_name_argument("export", world));
  std::vector<NamedFile> files;
  std::vector<std::string> text_files;  // the pictures beside the YAML
  std::vector<std::string> copies;
  if (args.has("copies")) {
    MG_ASSIGN_OR_RETURN(copies, copy_names(dir, world));
  }
  {
    Result<WorldBytes> bytes = read_held(dir, world, copies, files);
    if (!bytes.ok()) return bytes.failure();
    std::vector<std::string> copied;
    for (const auto& [name, content] : files) copied.push_back(name);
    Result<ExportedText> text = export_text(bytes.value(), dir, world, WORLDTEXT_PROGRAM, copied);
    if (!text.ok()) return text.failure();
    files.emplace_back(yaml_file_name(world), std::move(text.value().yaml));
    files.emplace_back(picture_file_name(world), std::move(text.value().picture));
    text_files.push_back(picture_file_name(world));
    if (!text.value().saved_picture.empty()) {
      files.emplace_back(saved_picture_file_name(world), std::move(text.value().saved_picture));
      text_files.push_back(saved_picture_file_name(world));
    }
  }
  MG_RETURN_IF_FAILED(write_files(out, files, "").status());
  std::string written = yaml_file_name(world);
  for (const std::string& name : text_files) written += ", " + name;
  const size_t copied = files.size() - 1 - text_files.size();
  if (copied > 0) written += " and " + std::to_string(copied) + (copied == 1 ? " copy" : " copies");
  std::printf("world %s of %s exported to %s: %s\n", world.c_str(), dir.c_str(), out.c_str(),
              written.c_str());
  return {};
}

// The YAML of INDIR to read: WORLD.yaml when --name names one, else the one
// YAML file there.
Result<std::string> yaml_to_read(const std::string& dir, const std::string& name) {
  MG_ASSIGN_OR_RETURN(
      const std::vector<std::string> yamls,
      names_in(dir, "import", [](const std::string& file) { return has_suffix(file, ".yaml"); }));
  if (!name.empty() && std::find(yamls.begin(), yamls.end(), yaml_file_name(name)) != yamls.end()) {
    return yaml_file_name(name);
  }
  if (yamls.size() == 1) return yamls[0];
  std::string listed;
  for (const std::string& file : yamls) listed += " " + file;
  return work_failure("import: " + dir +
                      (yamls.empty()
                           ? " holds no .yaml file"
                           : " holds several .yaml files:" + listed + "; --name says which"));
}

Status import_world(const Arguments& args) {
  const std::string& in = args.operands[0];
  const std::string& dir = args.operands[1];
  const std::string name = args.value("name").value_or("");
  if (const Status found = require_directory(in); !found.ok()) {
    return work_failure("import: " + found.failure().message);
  }
  Result<std::string> yaml = yaml_to_read(in, name);
  if (!yaml.ok()) return yaml.failure();
  const std::string from_world = yaml.value().substr(0, yaml.value().size() - 5);
  const std::string world = name.empty() ? from_world : name;
  MG_RETURN_IF_FAILED(world_name_argument("import", world));
  FilesWithoutLinks store(in);
  Result<ImportedWorld> imported = import_text(store, in, yaml.value(), world);
  if (!imported.ok()) return imported.failure();
  for (const std::string& note : imported.value().notes) std::fprintf(stderr, "%s\n", note.c_str());
  const std::vector<NamedFile> files = files_to_write(imported.value(), from_world, world);
  MG_ASSIGN_OR_RETURN(const size_t removed, write_files(dir, files, world));
  std::printf("world %s imported from %s into %s: %zu files%s\n", world.c_str(),
              join_path(in, yaml.value()).c_str(), dir.c_str(), files.size(),
              removed == 0
                  ? ""
                  : (", " + std::to_string(removed) + " of the world's old files removed").c_str());
  return {};
}

}  // namespace

Result<int> run_export(const Arguments& arguments) {
  MG_RETURN_IF_FAILED(export_world(arguments));
  return 0;
}

Result<int> run_import(const Arguments& arguments) {
  MG_RETURN_IF_FAILED(import_world(arguments));
  return 0;
}

}  // namespace kit

}  // namespace mg
