// missionkit add-loss FILE X Y ELEMENT: records, as the simulation does
// between campaign missions, that element ELEMENT (an element_id) of the
// sites on cell (X, Y) was destroyed.
#pragma once

#include "missionkit/kit/command_line.h"

namespace mg {

namespace kit {

Result<int> run_add_loss(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
