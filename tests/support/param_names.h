// Names of the cases of parameterised tests, as CTest lists them: short,
// readable and made of [A-Za-z0-9_] only.
#pragma once

#include <string>
#include <string_view>

namespace mg {

// Every run of other characters becomes one '_' (none at either end); a '-'
// before a digit is "minus": "ds.dat" -> "ds_dat", "mode -1" -> "mode_minus1".
std::string param_name(std::string_view text);

}  // namespace mg
