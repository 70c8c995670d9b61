// The theatre data file <world>.dat: map points (among them the home bases),
// the initial waypoints and the initial first two target slots.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "base/status.h"
#include "model/theatre.h"

namespace mg {

namespace theatre_layout {
constexpr size_t kLeadBytes = 6;  // the count and two words not used
constexpr size_t kSkipBytesMax = 65535;
constexpr size_t kTailBytes =
    sizeof(int16_t) + sizeof(Theatre::waypoints) + 2 * sizeof(TargetSlot) + 3 * sizeof(int16_t);
}  // namespace theatre_layout

// Everything the reader can look at, the skipped records and the last words
// included.
constexpr size_t kTheatreFileLimit = theatre_layout::kLeadBytes + sizeof(MapPoint) * kMaxMapPoints +
                                     theatre_layout::kSkipBytesMax + theatre_layout::kTailBytes;

// What the file says about itself beyond the theatre, for tools that judge a
// file the generator reads without complaint.
struct TheatreDataFraming {
  int16_t skipped_records = 0;  // K, records of 38 bytes passed over
  int16_t skip_length = 0;      // L, bytes passed over before the two last words
  bool complete = false;        // the file holds every byte up to its last word
};

// Reads the named file into the theatre. A file that cannot be opened gives
// kNotFound and changes nothing; a file that ends early leaves what it did
// not hold as it was.
Status read_theatre_data(FileStore& files, const std::string& file_name, Theatre& theatre,
                         TheatreDataFraming* framing = nullptr);

// A file that cannot be opened is not an error: the theatre keeps its empty
// start. A map point count outside the table fails the run.
Status load_theatre_data(FileStore& files, const std::string& world_name, Theatre& theatre);

}  // namespace mg
