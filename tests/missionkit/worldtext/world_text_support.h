// What the tests of export and import share: a world's files as a set of
// named bytes, and the round trip through YAML and picture in memory.
#pragma once

#include <string>

#include "base/memory_files.h"
#include "base/status.h"
#include "missionkit/worldtext/world_text_io.h"
#include "support/sample_world.h"

namespace mg {

namespace kit {

// The world's own files of the set and ds.sav; the others are left out.
WorldBytes world_bytes(const WorldFileSet& files, const std::string& world);

// The YAML and pictures of the world, exported as export writes them, in a
// store of their own.
MemoryFiles exported_store(const WorldBytes& bytes, const std::string& world);

// The files the YAML and picture of the store give, or the refusal.
Result<ImportedWorld> import_store(MemoryFiles& store, const std::string& world);

// The refusal's one line, or "accepted".
std::string refusal_line(const Result<ImportedWorld>& imported);

}  // namespace kit

}  // namespace mg
