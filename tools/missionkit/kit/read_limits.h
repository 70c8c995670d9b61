// How much of a file missionkit reads at most: as much as the file's format
// can need, so that no file, however large, costs more memory than a world
// can. A larger file is refused with one line rather than read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/status.h"

namespace mg {

namespace kit {

// Past a format's end the tools still read this much, to report the bytes
// there as trailing; a file longer still is no file of that kind.
constexpr size_t kTrailingBytesRead = 65536;

// The limit for the file of that name (a path's last part counts), by its
// kind: what the generator's reader of it can look at, and the trailing
// bytes. A run log takes what the longest run writes; a file of no kind a
// world has, the largest of a world file's.
size_t read_limit(const std::string& name);

// "<path>: <size> bytes, more than the <limit> a file of its kind can
// need; not read", exit code 1.
Failure too_large(const std::string& path, uint64_t size, size_t limit);

}  // namespace kit

}  // namespace mg
