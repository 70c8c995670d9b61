/*
 * Lists the sites of a site file in table order, each with its index ahead of the fields site_node
 * gives.
 */
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "world/site_file.h"

namespace mg {

namespace kit {

Result<Node> decode_site_file(const std::string& path) {
  PathFiles files;
  SiteTable table;
  const Status status = read_site_file(files, path, table);
  if (!status.ok() && status.code() != Code::kBadData) {
    return work_failure(cannot_read(path, status.failure()));
  }
  Node root = file_root(path, "site file");
  // Bad data does not end the decoding: the problem is noted, and the sites the table holds after
  // the failed read, table.count of them, are still listed.
  if (status.code() == Code::kBadData) add_problem(root, status.failure().message);
  root.add("site_count", Node::integer(table.count));
  Node& sites = root.add("sites", Node::array());
  for (int16_t i = 0; i < table.count; ++i) {
    Node& site = sites.push(Node::object());
    site.add("index", Node::integer(i));
    append_members(site, site_node(table[i]));
  }
  return root;
}

}  // namespace kit

}  // namespace mg
