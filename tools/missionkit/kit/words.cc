/*
 * Turns modes, slots, failures, counts, raw bytes and site numbers into the words shown to people
 * and scripts. The functions keep no state and answer for unexpected values too, with a general
 * word or the bare number.
 */
#include "missionkit/kit/words.h"

#include <cstdio>

#include "missionkit/kit/record_nodes.h"
#include "model/run_modes.h"

namespace mg {

namespace kit {

std::string mode_note(int16_t mode) {
  switch (mode) {
    case kModeFree:
      return "free mission";
    case kModeNewCampaign:
      return "new campaign";
    case kModeCampaign:
      return "campaign mission";
    case kModeCampaignObjective:
      return "campaign objective mode";
    case kModeHistorical:
      return "historical mission";
    default:
      // Any mode without a case above is read as a continuation.
      return "campaign continuation";
  }
}

const char* slot_role(int slot) {
  static const char* const kRoles[3] = {"primary", "secondary", "tertiary"};
  return slot >= 0 && slot < 3 ? kRoles[slot] : "target";
}

const char* failure_key(AttemptFailure failure) {
  switch (failure) {
    case AttemptFailure::kTerrain:
      return "terrain";
    case AttemptFailure::kNoSiteOfCode:
      return "no_site_of_code";
    case AttemptFailure::kNoneOfGroup:
      return "none_of_group";
    case AttemptFailure::kWasPrimary:
      return "was_primary";
    case AttemptFailure::kWasExcluded:
      // This key and failure_words both call the excluded site the secondary, unlike the
      // enumerator's name.
      return "was_secondary";
  }
  return "unknown";
}

std::string failure_words(AttemptFailure failure, uint8_t group) {
  switch (failure) {
    case AttemptFailure::kTerrain:
      return "terrain or 128 and more";
    case AttemptFailure::kNoSiteOfCode:
      return "no site of the cell's code";
    case AttemptFailure::kNoneOfGroup:
      return "none of group " + std::to_string(group);
    case AttemptFailure::kWasPrimary:
      return "the primary";
    case AttemptFailure::kWasExcluded:
      return "the secondary";
  }
  return "unknown";
}

std::string count_text(uint64_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, so a comma put in does not shift the next position: 1234567 becomes
  // 1234,567 and then 1,234,567. Three digits or fewer get no comma.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string counted(uint64_t count, const std::string& noun, const std::string& plural) {
  if (count == 1) return "1 " + noun;
  return count_text(count) + " " + (plural.empty() ? noun + "s" : plural);
}

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      // Doubling the backslash keeps a backslash followed by n apart from an escaped line feed.
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

std::string site_text(const SiteTable& sites, int16_t site) {
  std::string text = "site " + std::to_string(site);
  // The range is checked before sites is indexed; a number outside the table is still shown,
  // without a name.
  if (site < 0 || site >= sites.count) return text;
  const std::string name = site_name(sites[site]);
  return name.empty() ? text : text + " \"" + name + "\"";
}

}  // namespace kit

}  // namespace mg
