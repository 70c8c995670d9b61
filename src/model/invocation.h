// What the command line asks of a run, parsed once.
#pragma once

#include <cstdint>
#include <string>

namespace mg {

struct Invocation {
  std::string world_name;
  int16_t mode = 0;
  uint16_t seed = 0;
  std::string campaign_name;  // empty when the command line gives none
};

}  // namespace mg
