// Copies one file over another through a caller's buffer, in chunks of
// 16,384 bytes; ends the run when either file cannot be opened or the copy
// cannot be written whole, the old dest then as it was.
#pragma once

#include <cstdint>
#include <string>

constexpr int kCopyChunk = 16384;

// buffer holds at least kCopyChunk bytes.
void copy_file(const std::string& dest, const std::string& src, uint8_t* buffer);
