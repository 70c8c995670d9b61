/*
 * Turns a flat byte string into a whole generator run and back. Decoding refuses nothing: short
 * headers read as zeros, selectors wrap around their lists, and missing parts leave their files
 * out. Both directions walk whole_run_file_names in the same order, because a part carries no name
 * and only its position says which file it is.
 */
#include "whole_run_input.h"

#include <algorithm>

#include "harness.h"
#include "world/world_files.h"

namespace mg {

namespace {

uint8_t byte_at(std::string_view part, size_t i) {
  return i < part.size() ? static_cast<uint8_t>(part[i]) : 0;
}

constexpr uint8_t kDirectoryKind = 1;
constexpr uint8_t kFileKind = 0;

}  // namespace

std::vector<std::string> whole_run_file_names(const std::string& world_name) {
  return names_a_run_may_touch(world_name, {kWholeRunCampaign});
}

WholeRun decode_whole_run(const uint8_t* data, size_t size) {
  // The header is split off first because the world it selects settles the file names, and their
  // number settles how many parts the full split asks for.
  const std::string_view header = harness::split_parts(data, size, 2)[0];
  WholeRun run;
  // The remainder keeps any byte inside the list: 9 % 7 = 2 selects mode -3.
  run.mode = kWholeRunModes[byte_at(header, 0) % kWholeRunModes.size()];
  run.seed = static_cast<uint16_t>(byte_at(header, 1) | (byte_at(header, 2) << 8));
  run.world_name = kWholeRunWorlds[byte_at(header, 3) % kWholeRunWorlds.size()];
  const std::vector<std::string> names = whole_run_file_names(run.world_name);
  const std::vector<std::string_view> parts = harness::split_parts(data, size, 1 + names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string_view part = parts[1 + i];
    if (part.empty()) continue;
    WholeRunFile& file = run.files[names[i]];
    file.directory = byte_at(part, 0) == kDirectoryKind;
    // The part is not empty here, so substr(1) is in range; a lone kind byte gives an empty file,
    // which differs from an absent one.
    file.bytes = file.directory ? std::string() : std::string(part.substr(1));
  }
  return run;
}

std::string encode_whole_run(const WholeRun& run) {
  // The mode and the world name must be in their lists, since their positions there are what gets
  // written.
  const auto mode = std::find(kWholeRunModes.begin(), kWholeRunModes.end(), run.mode);
  const auto world = std::find_if(kWholeRunWorlds.begin(), kWholeRunWorlds.end(),
                                  [&run](const char* name) { return run.world_name == name; });
  std::string out;
  out.push_back(static_cast<char>(mode - kWholeRunModes.begin()));
  out.push_back(static_cast<char>(run.seed & 0xFF));
  out.push_back(static_cast<char>(run.seed >> 8));
  out.push_back(static_cast<char>(world - kWholeRunWorlds.begin()));
  for (const std::string& name : whole_run_file_names(run.world_name)) {
    // The separator comes before the lookup so that an absent file still holds its place as an
    // empty part.
    out += harness::kPartSeparator;
    auto it = run.files.find(name);
    if (it == run.files.end()) continue;
    out.push_back(static_cast<char>(it->second.directory ? kDirectoryKind : kFileKind));
    out += it->second.bytes;
  }
  return out;
}

}  // namespace mg
