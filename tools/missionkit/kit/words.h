// The words missionkit tells runs and worlds in, shared by its text and its
// JSON: explain, survey and check speak alike.
#pragma once

#include <cstdint>
#include <string>

#include "model/run_observer.h"
#include "model/site_table.h"

namespace mg {

namespace kit {

// What a run mode makes: "free mission", "new campaign", ...
std::string mode_note(int16_t mode);

// "primary", "secondary", "tertiary".
const char* slot_role(int slot);

// The JSON key of an attempt's failure, and its words for people.
const char* failure_key(AttemptFailure failure);
std::string failure_words(AttemptFailure failure, uint8_t group);

// 12,345: digits in groups of three.
std::string count_text(uint64_t count);

// "1 draw", "7,803 draws": count and noun, the plural (noun + "s" unless
// given) unless count is 1.
std::string counted(uint64_t count, const std::string& noun, const std::string& plural = {});

// The bytes as a person can read them on one line: printable ASCII as it
// stands, CR, LF and tab as \r, \n and \t, every other byte as \xNN.
std::string printable(const std::string& bytes);

// site S "name" (the name when the site's tail holds one).
std::string site_text(const SiteTable& sites, int16_t site);

}  // namespace kit

}  // namespace mg
