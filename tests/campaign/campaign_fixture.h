// What the campaign tests share: the parts a campaign mission reads and
// changes, the files of its run, and the check of a run that ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "base/status.h"
#include "support/campaign_world.h"

namespace mg {

// The run ends with exit code 2 and exactly this console text.
inline void expect_run_ends(const Status& status, const std::string& console) {
  ASSERT_FALSE(status.ok()) << "the run goes on; expected: " << console;
  EXPECT_EQ(status.failure().exit_code, 2);
  EXPECT_EQ(status.failure().message, console);
}

// A mission of campaign "c" of world "w" over a small world: range 0 holds
// columns 0 to 9 of rows 0 to 9 and its home base is map point 3.
class MissionFixture : public testing::Test {
 protected:
  // Fresh parts holding the sites, with the home base at (base_x, base_y).
  void set_up(const std::vector<Site>& sites, int16_t base_x, int16_t base_y) {
    sites_ = site_table(sites);
    RangeFile ranges;
    ranges.set_block(ranges.add(0, 9), 0, 0, 9, 9);
    ranges_ = range_set(ranges);
    theatre_ = Theatre();
    theatre_.map_point_count = 4;
    theatre_.map_points[3].x = base_x;
    theatre_.map_points[3].y = base_y;
    campaign_ = CampaignState();
    rng_ = Random();
    files_ = MemoryFiles();
  }

  // The run log, w.all, created empty.
  OutputFile& run_log() {
    run_log_ = std::move(files_.create("w.all").value());
    return *run_log_;
  }

  static constexpr const char* kCampaignFile = "wc.cmp";

  SiteTable sites_;
  RangeSet ranges_;
  Theatre theatre_;
  CampaignState campaign_;
  Random rng_;
  MemoryFiles files_;

 private:
  std::unique_ptr<OutputFile> run_log_;
};

}  // namespace mg
