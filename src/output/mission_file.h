// Writing the mission file "missions.qvr" (its layout: output/mission_layout.h),
// and the report that follows it in the run log.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/invocation.h"
#include "model/records.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "output/mission_layout.h"

namespace mg {

constexpr int16_t kMissionCount = 3;  // the same on every path

// The 664 bytes of the mission in the theatre. Each slot's site is written
// as the table holds it but for its cell, re-derived from the slot's
// position; the table itself is not changed. The primary's group must have
// a row.
std::string encode_mission_file(const Invocation& invocation, int16_t mission_number,
                                const Theatre& theatre, const SiteTable& sites);

// Writes the mission file in place of the old one (never a partial file) and
// appends the four report pieces to the run log; fails when the file cannot
// be written or the mission names no row of kGroupTable.
Status write_mission_file(const Invocation& invocation, int16_t mission_number,
                          const Theatre& theatre, const SiteTable& sites, FileStore& files,
                          OutputFile& run_log);

}  // namespace mg
