/*
 * Builds the root object that a decoded tree starts from, and collects format breaks in a single
 * list on it.
 */
#include "missionkit/decode/decoders.h"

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
  // The list is created at the first problem, so a file without problems has no such member.
  for (auto& [key, member] : root.members) {
    if (key == "problems") {
      member.push(Node::string(problem));
      return;
    }
  }
  root.add("problems", Node::array()).push(Node::string(problem));
}

}  // namespace kit

}  // namespace mg
