// What every fuzz target shares: the checks that turn a broken promise into a
// finding, the judgement of a failure a reader or a run returns, and the
// split of one input into parts. Every input is run in-process over files in
// memory, from values made for it alone, so nothing carries over from one
// input to the next and nothing touches the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/memory_files.h"
#include "base/status.h"
#include "support/run_outcome.h"

namespace mg {

namespace harness {

// The input as the bytes of a file.
inline std::string_view input_bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// -1 when the status is ok; otherwise the exit code of its failure, which
// must be 1 or 2 and come with a message.
int exit_code_of(const Status& status);

// The files as a snapshot of a directory in which the named directories
// stand as well.
DirectorySnapshot snapshot_of(const MemoryFiles& files, const std::set<std::string>& directories);

// Reports a broken promise and aborts, so the fuzzer keeps the input.
[[noreturn]] void finding(const std::string& what);
void check(bool holds, const std::string& what);

// The input as parts split at kPartSeparator; a missing part is empty.
std::vector<std::string_view> split_parts(const uint8_t* data, size_t size, size_t count);
inline constexpr std::string_view kPartSeparator = "#MG#PART";

}  // namespace harness

}  // namespace mg
