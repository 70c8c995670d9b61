// The losses file <world><campaign>.exp, written outside this program.
#pragma once

#include <string>

// Strikes every list entry and the objective that a recorded loss hits.
void apply_losses(const std::string& world_name, const std::string& campaign_name);
