// export and import in a build without libyaml and libpng (the Windows
// build): each says so in one line and ends with exit code 2.
#include <string>

#include "missionkit/kit/failures.h"
#include "missionkit/worldtext/world_text_verbs.h"

namespace mg {

namespace kit {

namespace {

Failure absent(const std::string& verb) {
  return usage_failure(verb, "this build has no libyaml and libpng, which " + verb + " needs");
}

}  // namespace

Result<int> run_export(const Arguments&) {
  return absent("export");
}

Result<int> run_import(const Arguments&) {
  return absent("import");
}

}  // namespace kit

}  // namespace mg
