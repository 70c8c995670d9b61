// cxx_consumer DIR WORLD MODE SEED [CAMPAIGN]: one run in DIR through the
// installed C++ API, like `missiongen` started in DIR: its world loaded once
// and run over (load_world_once, WorldRuns), or run whole when it ends before
// its world is loaded; then the primary of the mission it wrote, and how
// many passes the observer heard.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "missiongen/base/directory_files.h"
#include "missiongen/driver/missiongen.h"
#include "missiongen/output/mission_layout.h"

namespace {

class PassCounter : public mg::RunObserver {
 public:
  void free_pass_started(int /*pass*/) override { ++passes; }
  int passes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: cxx_consumer DIR WORLD MODE SEED [CAMPAIGN]\n");
    return 64;
  }
  mg::DirectoryFiles files(argv[1]);
  PassCounter observer;
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  const std::shared_ptr<const mg::SharedWorld> world = mg::load_world_once(arguments, files);
  const mg::RunOutcome outcome = world ? mg::WorldRuns(world).run(arguments, files, &observer)
                                       : mg::run_generator(arguments, files, &observer);
  std::fwrite(outcome.console.data(), 1, outcome.console.size(), stderr);
  const mg::Result<mg::FileContent> written = files.read("missions.qvr", mg::kWholeFile);
  if (outcome.exit_code == 0 && written.ok()) {
    const std::optional<mg::MissionFile> mission = mg::decode_mission(written->bytes);
    if (mission) {
      std::printf("primary site %d, %d passes\n", mission->target_slots[0].site_index,
                  observer.passes);
    }
  }
  return outcome.exit_code;
}
