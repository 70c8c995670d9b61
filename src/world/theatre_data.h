// The theatre data file <world>.dat: map points (among them the home bases),
// the initial waypoints and the initial first two target slots.
#pragma once

#include <cstdint>
#include <string>

#include "base/load_status.h"

// What the file says about itself beyond the world store's items, for tools
// that judge a file the generator reads without complaint.
struct TheatreDataFraming {
  int16_t skipped_records = 0;  // K, records of 38 bytes passed over
  int16_t skip_length = 0;      // L, bytes passed over before the two last words
  bool complete = false;        // the file holds every byte up to its last word
};

// Reads the named file into the world store. A file that cannot be opened
// gives kNotFound and changes nothing; a file that ends early leaves what it
// did not hold as it was.
LoadStatus read_theatre_data(const std::string& file_name, TheatreDataFraming* framing = nullptr);

// Composes the file name in text_buffer and reads it; returns 1 when the file
// was read, 0 when it cannot be opened (not an error). A map point count
// outside the table ends the run.
int16_t load_theatre_data(const std::string& world_name);
