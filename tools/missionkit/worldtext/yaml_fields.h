// The typed readings the sections of a world's YAML share, on top of
// YamlReader: fields of fixed widths, byte strings of fixed sizes, lists of
// bounded or exact lengths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "missionkit/worldtext/yaml_reader.h"

namespace mg {

namespace kit {

constexpr long kInt16Low = -32768, kInt16High = 32767;
constexpr long kInt32Low = -2147483647L - 1, kInt32High = 2147483647L;

// "what[i]".
std::string at_index(const std::string& what, size_t i);

// A signed 16-bit or 32-bit field; an absent key gives 0.
int16_t word_field(YamlReader& in, const YamlMapping& fields, const char* key,
                   const std::string& what);
int32_t long_field(YamlReader& in, const YamlMapping& fields, const char* key,
                   const std::string& what);

// Bytes of a fixed size; an absent key gives zeros.
std::string sized_bytes(YamlReader& in, const YamlMapping& fields, const char* key, size_t size,
                        const std::string& what);
// Bytes of any size; an absent key gives none.
std::string optional_bytes(YamlReader& in, const YamlMapping& fields, const char* key,
                           const std::string& what);

// The items of a list of at most limit, the first one too many refused with
// holds, what the file holds at most.
std::vector<int> bounded_list(YamlReader& in, int node, size_t limit, const std::string& what,
                              const std::string& holds);
// A list that must hold exactly count items; an absent key gives none.
std::vector<int> exact_list(YamlReader& in, const YamlMapping& fields, const char* key,
                            size_t count, const std::string& what);

}  // namespace kit

}  // namespace mg
