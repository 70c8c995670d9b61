// Campaign missions (modes -3 and -4 after the objective mission).
#pragma once

#include "base/binary_file.h"

void make_campaign_mission(BinaryFile& run_log);
