// Export and import on file stores: a world's files turned into its YAML
// and map picture, and back. The verbs hand them directories; the tests
// hand them memory.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/file_store.h"
#include "base/status.h"
#include "missionkit/worldtext/world_file_names.h"
#include "missionkit/worldtext/world_text.h"

namespace mg {

namespace kit {

using NamedFile = std::pair<std::string, std::string>;  // name, bytes

// The world's files in store, ds.sav with them; label is how problems name
// the directory. The map, site and range files must be there, the others
// may be missing.
Result<WorldBytes> read_world_bytes(FileStore& store, const std::string& label,
                                    const std::string& world);

// The file's bytes, nothing when it is not there, or why it could not be
// read ("VERB: LABEL/NAME: cannot be read (reason)") or is
// larger than a file of its kind can need (kit/read_limits.h).
Result<std::optional<std::string>> read_if_there(FileStore& store, const std::string& verb,
                                                 const std::string& label, const std::string& name);

struct ExportedText {
  std::string yaml;
  std::string picture;
  std::string saved_picture;  // when ds.sav is there and not the world's map
};

// The YAML and map picture (and the picture of a ds.sav that is not the
// map) of files the generator's readers accept. copies names the files
// export puts beside them as they are.
Result<ExportedText> export_text(const WorldBytes& bytes, const std::string& label,
                                 const std::string& world, const std::string& program,
                                 const std::vector<std::string>& copies);

struct ImportedWorld {
  WorldBytes bytes;
  std::vector<NamedFile> copies;
  // "FILE:LINE:COLUMN: note: ..." for each value the generator uses badly.
  std::vector<std::string> notes;
};

// The files of the YAML named yaml_name in store and the pictures beside
// it, for the world named world; a YAML or picture larger than a world can
// need, and the first thing they cannot hold, fail with one line naming
// where it stands, exit code 1.
Result<ImportedWorld> import_text(FileStore& store, const std::string& label,
                                  const std::string& yaml_name, const std::string& world);

// The files an import writes, named for the world: its own files and
// ds.sav, then the copies (a copy named for the world the YAML came from takes the new name).
std::vector<NamedFile> files_to_write(const ImportedWorld& imported, const std::string& from_world,
                                      const std::string& world);

}  // namespace kit

}  // namespace mg
