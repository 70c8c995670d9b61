/*
 * Builds the root nodes of decoded files and gathers their problems, in the tree for show and as
 * data for callers that need to tell harmless breaks from faults.
 */
#include "missionkit/decode/decoders.h"

#include <utility>

#include "missionkit/kit/kit_files.h"

namespace mg {

namespace kit {

Node file_root(const std::string& path, const std::string& kind) {
  Node root = Node::object();
  root.add("file", Node::string(path));
  root.add("kind", Node::string(kind));
  return root;
}

void add_problem(Node& root, const std::string& problem) {
  for (auto& [key, member] : root.members) {
    if (key == "problems") {
      member.push(Node::string(problem));
      return;
    }
  }
  root.add("problems", Node::array()).push(Node::string(problem));
}

void DecodedFile::add_problem(Problem problem) {
  // The kit:: is needed, as the member function hides the free one of the same name. The text goes
  // into the tree before the problem is moved from; harmless is kept only in the data.
  kit::add_problem(root, problem.text);
  problems.push_back(std::move(problem));
}

Result<Node> root_of(Result<DecodedFile> decoded) {
  if (!decoded.ok()) return decoded.failure();
  return std::move(decoded->root);
}

Result<std::vector<Problem>> problems_of(Result<DecodedFile> decoded) {
  if (!decoded.ok()) return decoded.failure();
  return std::move(decoded->problems);
}

}  // namespace kit

}  // namespace mg
