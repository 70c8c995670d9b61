// Placeholder until historical missions land.
#include "base/fatal.h"
#include "historical/historical_mission.h"

void make_historical_mission(const std::string&) {
  fatal("historical missions are not available yet\r\n", KeyWait::kNo, 2);
}
