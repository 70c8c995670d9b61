#include "missionkit/worldtext/world_text_verbs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/console.h"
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

constexpr size_t kMaxWorldName = 40;  // as sample-world allows

Failure trouble(const std::string& problem) {
  return Failure{"missionkit: " + problem, KeyWait::kNo, 1};
}

bool is_world_name(const std::string& name) {
  return !name.empty() && name.size() <= kMaxWorldName &&
         std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || static_cast<unsigned char>(c) <= ' '; });
}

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
    return trouble(verb + ": " + dir + ": cannot be listed (" + std::strerror(errno) + ")");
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
    return name != kBalanceFileName && is_campaign_file_of(name, world);
  });
}

// INDIR's files as import reads them: a symbolic link is refused, as the
// store refuses one in place of a file it writes, so that no file from
// outside the folder is taken into a world.
class FilesWithoutLinks : public DirectoryFiles {
 public:
  explicit FilesWithoutLinks(const std::string& dir) : DirectoryFiles(dir), dir_(dir) {}
  Result<FileContent> read(const std::string& name, size_t limit) override {
    struct stat info {};
    if (lstat(join_path(dir_, name).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      return Failure::of_file(Code::kRefused, name);
    }
    return DirectoryFiles::read(name, limit);
  }

 private:
  std::string dir_;
};

// Why a directory could not be held, in one line.
Failure not_held(const std::string& dir, const Status& held) {
  const Failure& failure = held.failure();
  if (failure.code == Code::kBusy)
    return trouble(dir + ": another run held the directory too long");
  return trouble(dir + ": the directory cannot be read (" + std::strerror(failure.os_error) + ")");
}

Failure cannot_be_written(const std::string& path, int error) {
  return trouble(path + ": cannot be written" +
                 (error == 0 ? "" : std::string(" (") + std::strerror(error) + ")"));
}

// Every file is put in place whole. A target that would refuse its write is
// found before the first is written, so that only a failure of the disk
// itself can leave some files new and the others as they were.
Status write_files(const std::string& dir, const std::vector<NamedFile>& files, bool hold) {
  if (!make_directories(dir)) return trouble(dir + ": cannot create the directory");
  DirectoryFiles store(dir, console_lock_waiting("missionkit"));
  // No run of the generator sees the world half written.
  const Status held = hold ? store.hold(Hold::kExclusive) : Status();
  if (!held.ok()) return not_held(dir, held);
  Status written;
  for (const auto& [name, bytes] : files) {
    if (const int refused = write_refusal(join_path(dir, name)); refused != 0) {
      written = cannot_be_written(join_path(dir, name), refused);
      break;
    }
  }
  for (size_t i = 0; written.ok() && i < files.size(); ++i) {
    const Status replaced = store.replace(files[i].first, files[i].second);
    if (!replaced.ok()) {
      written = cannot_be_written(join_path(dir, files[i].first), replaced.failure().os_error);
    }
  }
  if (hold) store.let_go();
  return written;
}

Status export_world(const Arguments& args) {
  const std::string& dir = args.operands[0];
  const std::string& world = args.operands[1];
  const std::string& out = args.operands[2];
  if (const Status found = require_directory(dir); !found.ok()) {
    return trouble("export: " + found.failure().message);
  }
  if (!is_world_name(world)) return trouble("export: " + world + " is not a world name");
  std::vector<NamedFile> files;
  std::vector<std::string> text_files;  // the pictures beside the YAML
  std::vector<std::string> copies;
  if (args.has("copies")) {
    MG_ASSIGN_OR_RETURN(copies, copy_names(dir, world));
  }
  {
    // Read while no run of the generator rewrites a file.
    DirectoryFiles store(dir, console_lock_waiting("missionkit"));
    if (const Status held = store.hold(Hold::kShared); !held.ok()) return not_held(dir, held);
    Result<WorldBytes> bytes = read_world_bytes(store, dir, world);
    // A copy gone since the directory was listed is left out; one that
    // cannot be read fails the export.
    for (const std::string& name : copies) {
      Result<std::optional<std::string>> copy = read_if_there(store, "export", dir, name);
      if (!copy.ok()) {
        store.let_go();
        return copy.failure();
      }
      if (copy.value()) files.emplace_back(name, std::move(*copy.value()));
    }
    store.let_go();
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
  MG_RETURN_IF_FAILED(write_files(out, files, false));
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
  return trouble("import: " + dir +
                 (yamls.empty() ? " holds no .yaml file"
                                : " holds several .yaml files:" + listed + "; --name says which"));
}

Status import_world(const Arguments& args) {
  const std::string& in = args.operands[0];
  const std::string& dir = args.operands[1];
  const std::string name = args.value("name").value_or("");
  if (const Status found = require_directory(in); !found.ok()) {
    return trouble("import: " + found.failure().message);
  }
  Result<std::string> yaml = yaml_to_read(in, name);
  if (!yaml.ok()) return yaml.failure();
  const std::string from_world = yaml.value().substr(0, yaml.value().size() - 5);
  const std::string world = name.empty() ? from_world : name;
  if (!is_world_name(world)) return trouble("import: " + world + " is not a world name");
  FilesWithoutLinks store(in);
  Result<ImportedWorld> imported = import_text(store, in, yaml.value(), world);
  if (!imported.ok()) return imported.failure();
  for (const std::string& note : imported.value().notes) std::fprintf(stderr, "%s\n", note.c_str());
  const std::vector<NamedFile> files = files_to_write(imported.value(), from_world, world);
  MG_RETURN_IF_FAILED(write_files(dir, files, true));
  std::printf("world %s imported from %s into %s: %zu files\n", world.c_str(),
              join_path(in, yaml.value()).c_str(), dir.c_str(), files.size());
  return {};
}

int exit_code(const Status& status) {
  if (status.ok()) return 0;
  std::fflush(stdout);
  std::fprintf(stderr, "%s%s", status.failure().message.c_str(),
               status.failure().message.back() == '\n' ? "" : "\n");
  return status.failure().exit_code;
}

}  // namespace

// Their failures are printed whole, as the lines FILE:LINE:COLUMN: ... that
// editors jump to, not behind the program's name.
Result<int> run_export(const Arguments& arguments) {
  return exit_code(export_world(arguments));
}

Result<int> run_import(const Arguments& arguments) {
  return exit_code(import_world(arguments));
}

}  // namespace kit

}  // namespace mg
