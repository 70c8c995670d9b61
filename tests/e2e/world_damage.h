// The ways a world's files get damaged: truncation at every record boundary
// and inside records, count fields set to 0, -1, their capacity and one past
// it, other fields set to values outside their limits, swapped records,
// random bytes, and the file removed, emptied or replaced by a directory.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/sample_world.h"

namespace mg {

// A directory's content: files by name, and names that are directories.
struct DirectoryContent {
  WorldFileSet files;
  std::set<std::string> directories;
};

struct Damage {
  std::string label;  // what was done, for the report
  DirectoryContent content;
};

// A little-endian 16-bit field and the values to try in it.
struct FieldValues {
  size_t offset;
  std::vector<int> values;
};

// Where a binary file's records start and end, which fields to spoil and
// which records to swap (offset a, offset b, length).
struct FileLayout {
  std::vector<size_t> boundaries;
  std::vector<FieldValues> fields;
  struct Swap {
    size_t a, b, length;
  };
  std::vector<Swap> swaps;
  size_t random_span = 0;  // random bytes land in the first random_span bytes (0: anywhere)
};

// 0, -1, the capacity and one past it.
std::vector<int> count_values(int capacity);

// Every damage of the named file of the base content that the layout
// describes, plus random_cases damages of 1 to 8 random bytes drawn from rng.
std::vector<Damage> damage_binary_file(const DirectoryContent& base, const std::string& name,
                                       const FileLayout& layout, int random_cases,
                                       std::mt19937& rng);

// A text file of CR LF lines: truncation at and inside every line, each line
// replaced by each of the given texts, LF-only line ends, lines dropped.
std::vector<Damage> damage_text_file(const DirectoryContent& base, const std::string& name,
                                     const std::vector<std::string>& replacements);

// Removed, empty, a directory in its place.
std::vector<Damage> damage_presence(const DirectoryContent& base, const std::string& name);

}  // namespace mg
