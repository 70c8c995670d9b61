#include <cstring>

#include "campaign/campaign_file.h"
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "world/site_file.h"
#include "world/theatre_file.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

template <size_t size>
std::string name_field(const char (&field)[size]) {
  return std::string(field, strnlen(field, size));
}

Node words_node(const int16_t (&words)[kListCount]) {
  Node node = Node::array();
  for (int16_t word : words) node.push(Node::integer(word));
  return node;
}

// The world of a campaign file is the one its theatre name field names as
// "<world>.dat" (the file's own name holds the campaign name after the
// world's, with nothing between them). Its site file, beside the campaign
// file, lets entries show what they name; false when there is none.
bool load_theatre_sites(FileStore& files, const std::string& path, const CampaignHeader& header,
                        SiteTable& sites) {
  const std::string theatre = name_field(header.theatre_name);
  const std::string suffix = theatre_file_name("");
  if (theatre.size() <= suffix.size() ||
      theatre.compare(theatre.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string world_name = theatre.substr(0, theatre.size() - suffix.size());
  // The folder with its slash ("/" for a file at the root), empty for a bare name.
  const std::string dir = path.substr(0, path.find_last_of('/') + 1);
  return read_site_file(files, join_path(dir, site_file_name(world_name)), sites).ok();
}

// The campaign file judged as a campaign run judges it, against the site
// table; read only, since it is never written here.
Status judge(FileStore& files, const std::string& path, const SiteTable& sites) {
  MG_ASSIGN_OR_RETURN(const FileContent content, files.read(path, kCampaignFileLimit));
  CampaignState campaign;
  return parse_campaign_file(content, path, sites, campaign);
}

// An entry, with the tile code and group of the site it names when the
// site table is known.
Node entry_node(const ListEntry& entry, const SiteTable* sites) {
  Node node = list_entry_node(entry);
  if (is_struck(entry) || sites == nullptr) return node;
  const bool in_table = entry.site_index >= 0 && entry.site_index < sites->count;
  node.add("in_site_table", Node::boolean(in_table));
  if (!in_table) {
    node.text_line += ": no such site";
    return node;
  }
  const Site& site = (*sites)[entry.site_index];
  node.add("stmp", Node::integer(site.stmp, "tile code"));
  node.add("group", Node::integer(site.group));
  node.text_line +=
      ": tile code " + std::to_string(site.stmp) + ", group " + std::to_string(site.group);
  return node;
}

// The generator reads entry_total back never; a file whose total is not the
// sum of its counts was not written by campaign creation, but runs.
void check_entry_total(DecodedFile& decoded, const std::string& path, const CampaignHeader& header,
                       int sum) {
  if (header.entry_total != sum) {
    decoded.add_problem({path + ": entry_total " + std::to_string(header.entry_total) +
                             " is not the sum of the list counts, " + std::to_string(sum),
                         "the generator never reads entry_total back"});
  }
}

Result<DecodedFile> decode(const std::string& path) {
  MG_ASSIGN_OR_RETURN(const std::string bytes, read_whole_file(path));
  DecodedFile decoded{file_root(path, "campaign file"), {}};
  Node& root = decoded.root;
  root.add("size", Node::integer(static_cast<int64_t>(bytes.size()), "bytes"));
  CampaignHeader header;
  if (bytes.size() < sizeof header) {
    decoded.add_problem({path + ": the file is too short to hold its " +
                             std::to_string(sizeof header) + "-byte head",
                         ""});
    return decoded;
  }
  std::memcpy(&header, bytes.data(), sizeof header);
  root.add("theatre_name", Node::string(name_field(header.theatre_name)));
  root.add("entry_total", Node::integer(header.entry_total));
  root.add("objective_issued", Node::integer(header.objective_issued));
  root.add("mission_number", Node::integer(header.mission_number));
  root.add("creation_seed", Node::integer(header.creation_seed));
  root.add("theatre_short_name", Node::string(name_field(header.theatre_short_name)));
  root.add("balance", words_node(header.balance));
  root.add("rotation", words_node(header.rotation));
  root.add("list_counts", words_node(header.list_counts));
  PathFiles files;
  SiteTable table;
  const SiteTable* sites = load_theatre_sites(files, path, header, table) ? &table : nullptr;
  root.add("objective", entry_node(header.objective, sites));

  int sum = 0;
  for (int16_t count : header.list_counts) sum += count < 0 ? 0 : count;
  check_entry_total(decoded, path, header, sum);
  // The generator's own judgement, against the site table loaded above.
  if (sites != nullptr) {
    const Status status = judge(files, path, *sites);
    if (status.code() == Code::kBadData) decoded.add_problem({status.failure().message, ""});
  }
  Node& lists = root.add("lists", Node::array());
  size_t offset = sizeof header;
  for (int i = 0; i < kListCount; ++i) {
    Node& list = lists.push(Node::object());
    list.add("category", Node::integer(i));
    Node& entries = list.add("entries", Node::array());
    for (int j = 0; j < header.list_counts[i] && offset + sizeof(ListEntry) <= bytes.size(); ++j) {
      ListEntry entry;
      std::memcpy(&entry, bytes.data() + offset, sizeof entry);
      offset += sizeof entry;
      entries.push(entry_node(entry, sites));
    }
  }
  return decoded;
}

}  // namespace

Result<Node> decode_campaign_file(const std::string& path) {
  return root_of(decode(path));
}

Result<std::vector<Problem>> campaign_file_problems(const std::string& path) {
  return problems_of(decode(path));
}

}  // namespace kit

}  // namespace mg
