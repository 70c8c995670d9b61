/*
 * Gives the fuzz targets their common judgement of results, and ends the process at the first
 * broken promise. Failed checks all go through finding, which does not return, so code after a
 * check can rely on its condition.
 */
#include "harness.h"

#include <cstdio>
#include <cstdlib>

namespace mg {

namespace harness {

int exit_code_of(const Status& status) {
  if (status.ok()) return -1;
  const Failure& failure = status.failure();
  check(failure.exit_code == 1 || failure.exit_code == 2,
        "a failure with exit code " + std::to_string(failure.exit_code));
  check(!failure.message.empty(), "a failure without a console message");
  return failure.exit_code;
}

DirectorySnapshot snapshot_of(const MemoryFiles& files, const std::set<std::string>& directories) {
  DirectorySnapshot snapshot;
  for (const auto& [name, bytes] : files.files()) {
    snapshot[name] = {DirectoryEntry::kFile, bytes};
  }
  // Directories are entered after the files, so a name in both ends up as a directory.
  for (const std::string& name : directories) snapshot[name] = {DirectoryEntry::kDirectory, {}};
  return snapshot;
}

void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  // Abort need not flush open streams, so the report is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void check(bool holds, const std::string& what) {
  if (!holds) finding(what);
}

std::vector<std::string_view> split_parts(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest = input_bytes(data, size);
  std::vector<std::string_view> parts;
  // Stops one short of count, so the last part keeps any further separators as plain bytes.
  while (parts.size() + 1 < count) {
    const size_t end = rest.find(kPartSeparator);
    if (end == std::string_view::npos) break;
    parts.push_back(rest.substr(0, end));
    rest.remove_prefix(end + kPartSeparator.size());
  }
  parts.push_back(rest);
  // Pads with empty views when separators ran out. The views point into the caller's data and must
  // not outlive it.
  parts.resize(count);
  return parts;
}

}  // namespace harness

}  // namespace mg
