// The decoders of show: one per kind of file the generator reads or writes.
// Each fails with "<path>: cannot be read" and the reason when the file
// cannot be read, and otherwise gives the file's fields, with a "problems"
// list naming each break of its format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "missionkit/kit/node_tree.h"

namespace mg {

namespace kit {

Result<Node> decode_mission_file(const std::string& path);
Result<Node> decode_campaign_file(const std::string& path);
Result<Node> decode_balance_file(const std::string& path);
Result<Node> decode_losses_file(const std::string& path);
Result<Node> decode_real_mission_file(const std::string& path);
Result<Node> decode_range_file(const std::string& path);
Result<Node> decode_site_file(const std::string& path);
Result<Node> decode_theatre_file(const std::string& path);
Result<Node> decode_world_map_file(const std::string& path);
Result<Node> decode_run_log(const std::string& path);

// A break of a file's format, as the "problems" list names it. Where the
// generator reads the file without harm all the same, harmless says what it
// does instead; it is empty for a fault.
struct Problem {
  std::string text;
  std::string harmless;
};

// The problems of a campaign or losses file, in the order show lists them.
Result<std::vector<Problem>> campaign_file_problems(const std::string& path);
Result<std::vector<Problem>> losses_file_problems(const std::string& path);

// A mission file's bytes, named path in its problems (explain decodes the
// file a run left in memory).
Node decode_mission_bytes(const std::string& path, const std::string& bytes);

// A file's root: its name and what kind of file it is.
Node file_root(const std::string& path, const std::string& kind);

// Appends to the root's "problems" list, creating it.
void add_problem(Node& root, const std::string& problem);

// A file's fields, with its problems both in the root's "problems" list and
// as data.
struct DecodedFile {
  Node root;
  std::vector<Problem> problems;

  void add_problem(Problem problem);
};

// The fields or the problems of a decoded file, or its failure.
Result<Node> root_of(Result<DecodedFile> decoded);
Result<std::vector<Problem>> problems_of(Result<DecodedFile> decoded);

}  // namespace kit

}  // namespace mg
