// What every fuzz target shares: in-process runs of the generator's code on
// one input at a time. A fatal exit hands control back to the target instead
// of ending the process, the console goes to a file the target can read, and
// every input starts from the all-zero world store in an empty scratch
// directory, since the generator reads and writes the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// Empties the world store and the scratch directory (the current directory
// from the first call on) and the captured console.
void start_input();

// Runs the code; returns the exit code of the fatal exit that ended it, or -1
// when it returned. A fatal exit must carry the code 1 or 2 and a message.
int run_guarded(const std::function<void()>& code);

// What the generator printed since start_input.
std::string console();

void write_file(const std::string& name, std::string_view bytes);
void make_directory(const std::string& name);

// Reports a broken promise with the input's file names and aborts, so the
// fuzzer keeps the input.
[[noreturn]] void finding(const std::string& what);
void check(bool holds, const std::string& what);

// The input as parts split at kPartSeparator; a missing part is empty.
std::vector<std::string_view> split_parts(const uint8_t* data, size_t size, size_t count);
inline constexpr std::string_view kPartSeparator = "#MG#PART";

}  // namespace harness
