// missionkit add-loss FILE X Y ELEMENT: records, as the simulation does
// between campaign missions, that element ELEMENT (an element_id) of the
// sites on cell (X, Y) was destroyed.
#pragma once

#include <string>
#include <vector>

namespace mg {

namespace kit {

int run_add_loss(const std::vector<std::string>& args);

}  // namespace kit

}  // namespace mg
