// missionkit add-loss FILE X Y ELEMENT: records, as the simulation does
// between campaign missions, that element ELEMENT (an element_id) of the
// sites on cell (X, Y) was destroyed.
#pragma once

#include <optional>
#include <string>

#include "campaign/losses_file.h"
#include "missionkit/kit/command_line.h"

namespace mg {

namespace kit {

// The bytes of the losses file path (named in failures) with the record
// added: bytes is its content, or nothing when there is none. A file that is
// not a losses file exactly is left alone rather than made worse.
Result<std::string> losses_with(const std::string& path, const std::optional<std::string>& bytes,
                                const LossRecord& record);

Result<int> run_add_loss(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
