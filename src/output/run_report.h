// The text pieces of the run log <world>.all. The log is written without
// line-end translation: its only line breaks are the "\r\n" of its formats.
#pragma once

#include <cstdint>
#include <string>

#include "base/file_store.h"
#include "model/site_table.h"

namespace mg {

// "%6.6d" of a value: at least six digits, zero-filled, a minus
// sign before the digits when negative.
std::string six_digits(int value);

// "<label>: %6.6d  stmp: %6.6d  x: %6.6d  y: %6.6d  " for a site and its cell.
std::string target_piece(const char* label, int16_t site, int16_t stmp, uint16_t cell);

// "seed: %6.6u\r\n", the driver's line that ends the report.
std::string seed_line(uint16_t seed);

// The two pieces of a pass whose primary could not be placed.
void log_failed_primary(int16_t site, const SiteTable& sites, OutputFile& run_log);

}  // namespace mg
