// A small world on which every mode completes, written in code: the seed of
// the mutation tests and of the fuzz corpora.
#pragma once

#include <map>
#include <string>

namespace mg {

// File name -> bytes.
using WorldFileSet = std::map<std::string, std::string>;

inline constexpr const char* kSampleCampaign = "c";

// The world's files for every mode but the campaign file, which a mode -2
// run makes: theatre data, world map, sites, ranges, real mission file,
// ds.sav (for world ds, a copy of its map, so the mode -5 restore keeps it),
// balance.cmp, a losses file for campaign kSampleCampaign and a previous
// missions.qvr. map_rows keeps only the first rows of the map file; the
// world's tile codes all stand in rows 0 to 3.
WorldFileSet sample_world(const std::string& world_name, int map_rows = 256);

}  // namespace mg
