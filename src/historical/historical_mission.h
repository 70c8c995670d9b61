// Historical missions (mode -5), assembled from the real mission file.
#pragma once

#include <string>

void make_historical_mission(const std::string& world_name);
