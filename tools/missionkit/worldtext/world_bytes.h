// The files of a world turned into their fields and back. Decoding takes
// only files the generator's readers accept; encoding the decoded fields
// gives the same bytes, file for file.
#pragma once

#include <optional>
#include <string>

#include "base/status.h"
#include "missionkit/worldtext/world_file_names.h"
#include "missionkit/worldtext/world_text.h"

namespace mg {

namespace kit {

// Which file a reader of the generator refuses, and why.
struct ReaderProblem {
  std::string file;
  std::string problem;
};

// The first problem the generator's readers find with the files, in the
// order a run loads them; the names are those the files would have.
std::optional<ReaderProblem> reader_problem(const WorldBytes& bytes, const WorldFileNames& names);

// The fields of files the readers accept; a refused file fails with the
// reader's problem, exit code 1.
Result<WorldText> decode_world(const WorldBytes& bytes, const WorldFileNames& names);

WorldBytes encode_world(const WorldText& world);

std::string theatre_bytes(const TheatreText& theatre);
std::string map_bytes(const MapText& map);
std::string site_file_bytes(const SitesText& sites);
std::string range_file_bytes(const RangesText& ranges);
std::string real_mission_bytes(const RealMissionsText& real_missions);

}  // namespace kit

}  // namespace mg
