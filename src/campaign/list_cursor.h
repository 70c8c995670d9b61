// The walk over the campaign lists in list order (list 0's entries, then
// list 1's, up to list 10) that the group picks count in.
#pragma once

#include <cstdint>

// Before list 0's first entry.
void reset_list_cursor();

// Moves the cursor to the next usable entry whose site has the group and
// returns 1; returns 0 once the lists are exhausted, with the cursor at list
// 11, index -1, where every later advance returns 0 at once.
int16_t advance_list_cursor(uint8_t group);
