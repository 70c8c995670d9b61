// The balance file "balance.cmp": eleven text lines, the rotation period of
// each campaign list.
#pragma once

// Fills balance[0..10]; ends the run when the file cannot be opened.
void read_balance_file();
