// The readers of the sections of a world's YAML, one per file of the world.
#pragma once

#include <cstddef>

#include "missionkit/worldtext/world_text.h"
#include "missionkit/worldtext/world_yaml.h"
#include "missionkit/worldtext/yaml_reader.h"

namespace mg {

namespace kit {

TheatreText read_theatre(YamlReader& in, int node);
void read_sites(YamlReader& in, int node, ImportedYaml& imported);
void read_ranges(YamlReader& in, int node, RangesText& ranges);
// range_count: the ranges a record may name.
RealMissionsText read_real_missions(YamlReader& in, int node, size_t range_count);
BalanceText read_balance(YamlReader& in, int node);

}  // namespace kit

}  // namespace mg
