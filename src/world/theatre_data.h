// The theatre data file <world>.dat: map points (among them the home bases),
// the initial waypoints and the initial first two target slots.
#pragma once

#include <cstdint>
#include <string>

#include "base/load_status.h"

// Reads the named file into the world store. A file that cannot be opened
// gives kNotFound and changes nothing; a file that ends early leaves what it
// did not hold as it was.
LoadStatus read_theatre_data(const std::string& file_name);

// Composes the file name in text_buffer and reads it; returns 1 when the file
// was read, 0 when it cannot be opened (not an error). A map point count
// outside the table ends the run.
int16_t load_theatre_data(const std::string& world_name);
