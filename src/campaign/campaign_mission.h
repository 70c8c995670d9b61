// Campaign missions (mode -3, and mode -4 once the objective mission has been
// issued or the objective is gone): a primary from a list chosen by the
// balance rotation, a secondary and a tertiary of its group from all lists.
#pragma once

#include <cstdint>

#include "base/binary_file.h"

// Draws lists until one comes due with usable entries, takes one of them at
// random and strikes it. Returns the range of its cell, or -1 when the cell
// lies in no range; primary is the entry's site either way, with its cell
// set. Only a primary in a range is placed in slot 0.
int16_t pick_campaign_primary(int16_t& primary);

// Takes a random usable entry of the primary's group, strikes it and places
// it in slot 1; returns 1. Returns 0, drawing and changing nothing, when
// fewer than two such entries are left.
int16_t pick_campaign_secondary(int16_t primary, int16_t& secondary);

// The same for slot 2 with at least one entry left.
int16_t pick_campaign_tertiary(int16_t primary);

// Whether some usable entry can still give a complete attempt: its cell lies
// in a range and two more usable entries share its site's group. Each failed
// attempt strikes an entry, so while this holds the attempts end.
bool campaign_can_complete();

// Repeats attempts until one places all three targets, logging each primary
// outside the ranges, then assigns the home base of the primary's range. A
// campaign that can no longer complete a mission ends the run.
void make_campaign_mission(BinaryFile& run_log);
