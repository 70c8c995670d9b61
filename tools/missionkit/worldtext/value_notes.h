// Values the files hold but the generator uses badly, told as check tells
// them, at the place in the YAML that gives them. Import accepts them.
#pragma once

#include <string>
#include <vector>

#include "missionkit/worldtext/world_yaml.h"
#include "missionkit/worldtext/yaml_reader.h"

namespace mg {

namespace kit {

// "FILE:LINE:COLUMN: note: ..." lines, added to the reader's notes.
std::vector<std::string> value_notes(const ImportedYaml& imported, YamlReader& reader);

}  // namespace kit

}  // namespace mg
