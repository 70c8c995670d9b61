/*
 * Lists a site file's sites out of the global world store, which is reset before each read, so
 * nothing else may depend on its contents across this call.
 */
#include "driver/world_store.h"
#include "missionkit/decoders.h"
#include "missionkit/record_nodes.h"
#include "world/sites.h"

namespace kit {

std::optional<Node> decode_site_file(const std::string& path) {
  reset_world_store();
  const LoadStatus status = read_site_file(path);
  if (status.kind == LoadStatus::kNotFound) return std::nullopt;
  Node root = file_root(path, "site file");
  // Bad data is reported, and the sites the store holds are still listed.
  if (status.kind == LoadStatus::kBad) add_problem(root, status.problem);
  root.add("site_count", Node::integer(world.site_count));
  Node& sites = root.add("sites", Node::array());
  for (int i = 0; i < world.site_count; ++i) {
    Node& site = sites.push(Node::object());
    site.add("index", Node::integer(i));
    append_members(site, site_node(world.site_table[i]));
  }
  return root;
}

}  // namespace kit
