// Historical missions (mode -5), assembled from the recorded target cells of
// the real mission file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/file_store.h"
#include "base/random.h"
#include "base/status.h"
#include "historical/real_mission_file.h"
#include "model/range_set.h"
#include "model/run_observer.h"
#include "model/selection.h"
#include "model/site_table.h"
#include "model/theatre.h"
#include "model/world_map.h"

namespace mg {

// The real mission file, still open, and the group this run drew: written
// back at offset 2 once the mission file is in place, so that a run that
// cannot deliver its mission does not move the file on.
struct LastGroupUpdate {
  std::unique_ptr<UpdatableFile> file;
  int16_t group = 0;
};

// The world's real mission file, open for reading and writing, and its
// bytes as read.
struct OpenRealMissionFile {
  std::unique_ptr<UpdatableFile> file;
  std::string bytes;
};

// The message, before its ":EXITING" and line end, of a run that cannot
// open, read or write the real mission file.
inline constexpr char kRealMissionFileFailure[] = "Could not open real mission file";

// Fails with kRealMissionFileFailure when the file cannot be opened for
// reading and writing, or read.
Result<OpenRealMissionFile> open_real_mission_file(FileStore& files, const std::string& world_name);

// Draws a group other than the file's last_group, two different records of
// it, places the first record as the primary and the second as secondary and
// tertiary and takes the first record's home base. Fails when the file is
// malformed, before any draw and with the file unchanged.
Result<LastGroupUpdate> make_historical_mission(const std::string& world_name,
                                                OpenRealMissionFile real_file, const WorldMap& map,
                                                const RangeSet& ranges, const Selection& selection);

// Rewrites last_group (bytes 2 and 3, nothing else), durably, and closes the
// file; a failed write fails with the real mission file's message.
Status save_last_group(LastGroupUpdate& update);

// The smallest i with sizes[0] + ... + sizes[i] > r; r must lie below the sum
// of the sizes, so a group is picked with a chance in proportion to its size.
int16_t pick_weighted_group(int16_t r, std::span<const int16_t> sizes);

// Places the target of slot 0, 1 or 2 on the record's cell, on a site drawn
// among those whose stmp is the cell's map value. When no site has that
// value, nothing is drawn and the slot keeps what it held.
void place_record_target(const MissionRecord& record, int slot, const WorldMap& map,
                         const Selection& selection);

}  // namespace mg
