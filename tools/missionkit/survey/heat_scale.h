// The colours of a survey's heat map: how far each site's count lies from
// an even share of the seeds, the mean count of the sites chosen. Below the
// mean in blues, within kEvenPercent of it in one neutral grey, above it in
// reds, so counts a few percent apart look alike and only real imbalance
// shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mg {

namespace kit {

constexpr int kEvenPercent = 5;

// The counts a bin of the scale holds, both ends included, its colour and
// how far from the mean it lies in words.
struct HeatBin {
  uint32_t least = 0;
  uint32_t most = 0;
  const char* colour = "";
  const char* words = "";
};

class HeatScale {
 public:
  // One count per site; a count of 0 is a site never chosen, left out of
  // the mean and of every bin.
  explicit HeatScale(const std::vector<uint32_t>& counts);

  // Whether any site was chosen.
  bool any() const { return chosen_ > 0; }
  double mean() const { return chosen_ == 0 ? 0 : static_cast<double>(total_) / chosen_; }
  // Whether every count lies within kEvenPercent of the mean.
  bool even() const { return level(least_) == level(most_); }
  uint32_t least() const { return least_; }
  uint32_t most() const { return most_; }

  const char* colour(uint32_t count) const;
  // The bins from the one of the least count to the one of the most, each
  // starting one past the end of the one before: together they hold every
  // count from the least to the most, each once.
  std::vector<HeatBin> bins() const;

 private:
  int level(uint32_t count) const;
  uint32_t first_of_level(int level) const;

  uint64_t total_ = 0;
  uint64_t chosen_ = 0;
  uint32_t least_ = 0;
  uint32_t most_ = 0;
};

// The share of the mean a count is, as "+12 %" or "-3 %".
std::string percent_of_mean(uint32_t count, double mean);

}  // namespace kit

}  // namespace mg
