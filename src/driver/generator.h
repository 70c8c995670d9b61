// One run of the generator, from the argument vector to the exit code.
#pragma once

// argv[1] world name, argv[2] mode, argv[3] seed, argv[4] campaign name.
// Returns 0 for a completed run; fatal errors end the run through fatal().
int run_generator(int argc, const char* const* argv);
