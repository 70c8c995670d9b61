#include "driver/generator.h"

#include <string>

#include "base/binary_file.h"
#include "base/fatal.h"
#include "base/numeric_arg.h"
#include "campaign/balance_file.h"
#include "campaign/campaign_creation.h"
#include "campaign/campaign_file.h"
#include "campaign/campaign_mission.h"
#include "campaign/losses_file.h"
#include "campaign/objective_mission.h"
#include "driver/copy_file.h"
#include "driver/placement.h"
#include "driver/run_modes.h"
#include "driver/world_store.h"
#include "free/free_mission.h"
#include "historical/historical_mission.h"
#include "output/mission_file.h"
#include "output/run_report.h"
#include "world/ranges.h"
#include "world/sites.h"
#include "world/theatre_data.h"
#include "world/world_map.h"

namespace {

// A composed file name holds at most 63 characters.
constexpr size_t kMaxFileName = 63;
constexpr int16_t kMissionCount = 3;

struct Arguments {
  std::string world_name;
  int16_t mode;
  uint16_t seed;
  std::string campaign_name;
};

[[noreturn]] void improper_invocation() {
  fatal("Improper invocation", KeyWait::kNo, 1);
}

// A campaign mode without a campaign name, or names too long for a file name,
// are refused like a short command line, before anything is touched.
Arguments parse_arguments(int argc, const char* const* argv) {
  if (argc - 1 < 3) improper_invocation();
  Arguments args{argv[1], static_cast<int16_t>(parse_numeric_argument(argv[2])),
                 parse_numeric_argument(argv[3]), argc - 1 >= 4 ? argv[4] : ""};
  if (args.world_name.size() + 4 > kMaxFileName) improper_invocation();
  if (is_campaign_mode(args.mode)) {
    if (argc - 1 < 4) improper_invocation();
    if (args.world_name.size() + args.campaign_name.size() + 4 > kMaxFileName) {
      improper_invocation();
    }
  }
  return args;
}

// A mission flies from its range's home base; refuse before any draw a
// theatre that cannot give every range one.
void require_home_bases(const Arguments& args) {
  if (home_bases_present()) return;
  fatal("Bad Theatre Data Specified --> " + args.world_name + ".dat: " +
            std::to_string(world.map_point_count) + " map points cannot hold the home bases of " +
            std::to_string(world.range_count) + " ranges\r\n",
        KeyWait::kYes, 2);
}

// Writes the mission file and the report, then the state the run carries to
// the next run (campaign state, last group), then the seed line that ends the
// report line. That state is written only once the mission file is in place,
// so a run that cannot deliver its mission leaves the campaign and the real
// mission file as they were.
template <typename SaveState>
void finish_mission(const Arguments& args, BinaryFile& run_log, SaveState save_state) {
  write_mission_file(kMissionCount, run_log, args.world_name);
  save_state();
  append_text(run_log, seed_line(args.seed));
  run_log.close();
}

void finish_mission(const Arguments& args, BinaryFile& run_log) {
  finish_mission(args, run_log, [] {});
}

void create_new_campaign(const Arguments& args) {
  read_balance_file();
  const int16_t entry_total = create_campaign();
  write_campaign_file(args.world_name, args.campaign_name, entry_total, args.seed);
}

void continue_campaign(const Arguments& args, BinaryFile& run_log) {
  BinaryFile campaign_file = load_campaign_file(args.world_name, args.campaign_name);
  apply_losses(args.world_name, args.campaign_name);
  const bool objective_gone = world.objective.site_index < 0;
  const bool campaign_mission =
      args.mode == MODE_CAMPAIGN ||
      (args.mode == MODE_CAMPAIGN_OBJECTIVE && world.objective_issued != 0) || objective_gone;
  if (!campaign_mission && args.mode != MODE_CAMPAIGN_OBJECTIVE) return;  // no mission
  require_home_bases(args);
  if (campaign_mission) {
    ++world.mission_number;
    make_campaign_mission(run_log);
  } else {
    world.objective_issued = 1;
    make_objective_mission(run_log, world.objective.site_index, world.objective.cell_x,
                           world.objective.cell_y);
  }
  finish_mission(args, run_log, [&campaign_file] {
    save_campaign_state(campaign_file);
    campaign_file.close();
  });
}

}  // namespace

int run_generator(int argc, const char* const* argv) {
  world.saved_argv.assign(argv, argv + argc);
  const Arguments args = parse_arguments(argc, argv);
  if (args.mode == MODE_HISTORICAL) copy_file("ds.wld", "ds.sav", world.world_map);
  const std::string run_log_name = args.world_name + ".all";
  world.rng.seed(args.seed);

  load_theatre_data(args.world_name);
  load_world_map(args.world_name);
  load_sites(args.world_name);
  BinaryFile run_log = BinaryFile::open(run_log_name, "wb");
  if (!run_log.is_open()) fatal("Error opening .all file:EXITING", KeyWait::kYes, 2);
  load_ranges(args.world_name);

  switch (args.mode) {
    case MODE_FREE:
      require_home_bases(args);
      make_free_mission(run_log);
      finish_mission(args, run_log);
      break;
    case MODE_NEW_CAMPAIGN:
      create_new_campaign(args);
      break;
    case MODE_HISTORICAL: {
      LastGroupUpdate update = make_historical_mission(args.world_name);
      finish_mission(args, run_log, [&update] { save_last_group(update); });
      break;
    }
    default:
      continue_campaign(args, run_log);
      break;
  }
  return 0;
}
