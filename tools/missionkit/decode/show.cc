#include "missionkit/decode/show.h"

#include <cstdio>

#include "missionkit/decode/decoders.h"
#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/version.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

using Decoder = Result<Node> (*)(const std::string&);

bool ends_with(const std::string& text, const std::string& suffix) {
  // The size test comes first, or the subtraction below would wrap for a short text.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Files are told apart by their fixed names and extensions.
Decoder decoder_for(const std::string& path) {
  // Folders and letter case play no part in the choice.
  const std::string name = lower_case(base_name(path));
  // Whole names are tried before extensions, so they win where both would match.
  if (name == kBalanceFileName) return decode_balance_file;
  if (name == kSavedMapName) return decode_world_map_file;
  static const struct {
    const char* extension;
    Decoder decoder;
  } kByExtension[] = {
      {kMissionExtension, decode_mission_file},
      {kCampaignExtension, decode_campaign_file},
      {kLossesExtension, decode_losses_file},
      {kRealMissionExtension, decode_real_mission_file},
      {kRangeExtension, decode_range_file},
      {kSiteExtension, decode_site_file},
      {kTheatreExtension, decode_theatre_file},
      {kWorldMapExtension, decode_world_map_file},
      {kSavedMapExtension, decode_world_map_file},
      {kRunLogExtension, decode_run_log},
  };
  // The first matching entry decides.
  for (const auto& entry : kByExtension) {
    if (ends_with(name, entry.extension)) return entry.decoder;
  }
  // The caller turns this into the message for an unknown kind of file.
  return nullptr;
}

}  // namespace

Result<int> run_show(const Arguments& arguments) {
  const bool json = arguments.has("json");
  const std::vector<std::string>& files = arguments.operands;
  Node shown_files = Node::array();
  int exit_code = 0;
  int shown = 0;
  for (const std::string& file : files) {
    const Decoder decoder = decoder_for(file);
    // Read while no run of the generator writes beside it.
    HeldFiles held(parent_directory(file), Hold::kShared);
    const auto decoded = [&]() -> Result<Node> {
      MG_RETURN_IF_FAILED(held.status());
      if (decoder == nullptr)
        return work_failure(file + ": not a file of the generator (by its name)");
      return decoder(file);
    };
    Result<Node> node = decoded();
    // A file that cannot be shown is one line, and the others are still shown.
    if (!node.ok()) {
      std::fputs(printed_failure(node.failure()).c_str(), stderr);
      exit_code = 1;
      continue;
    }
    if (json) {
      shown_files.push(std::move(node.value()));
    } else {
      if (shown++ > 0) std::fputs("\n", stdout);
      std::fputs(to_text(node.value()).c_str(), stdout);
    }
  }
  // One shape for any number of files, so that a reader need not count them:
  // the version, and the files shown in the order named (those that could not
  // be shown are left out, each told on standard error).
  if (json) {
    Node document = Node::object();
    document.add("files", std::move(shown_files));
    std::fputs(to_json(with_version(std::move(document))).c_str(), stdout);
  }
  return exit_code;
}

}  // namespace kit

}  // namespace mg
