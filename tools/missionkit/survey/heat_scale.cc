#include "missionkit/survey/heat_scale.h"

#include <algorithm>
#include <cmath>

namespace mg {

namespace kit {

namespace {

// The bins' edges in percent of the mean; the middle bin, from -kEvenPercent
// to +kEvenPercent, is the neutral one.
constexpr int kEdges[] = {-50, -20, -kEvenPercent, kEvenPercent, 20, 50};
constexpr int kLevels = 7;
constexpr int kNeutral = 3;
const char* const kColours[kLevels] = {"#08519c", "#4292c6", "#9ecae1", "#d9d9d9",
                                       "#fcae91", "#fb6a4a", "#a50f15"};
const char* const kWords[kLevels] = {"over 50 % below the mean", "20 to 50 % below the mean",
                                     "5 to 20 % below the mean", "within 5 % of the mean",
                                     "5 to 20 % above the mean", "20 to 50 % above the mean",
                                     "over 50 % above the mean"};

}  // namespace

HeatScale::HeatScale(const std::vector<uint32_t>& counts) {
  for (uint32_t count : counts) {
    if (count == 0) continue;
    least_ = chosen_ == 0 ? count : std::min(least_, count);
    most_ = std::max(most_, count);
    total_ += count;
    ++chosen_;
  }
}

// Compared in whole numbers: 100 (count * chosen - total) against edge * total,
// so a count on an edge falls on the same side however the mean rounds.
int HeatScale::level(uint32_t count) const {
  const int64_t off = 100 * (static_cast<int64_t>(count) * static_cast<int64_t>(chosen_) -
                             static_cast<int64_t>(total_));
  const auto edge = [&](int k) { return kEdges[k] * static_cast<int64_t>(total_); };
  int level = 0;
  while (level < kNeutral && off >= edge(level)) ++level;
  while (level >= kNeutral && level < kLevels - 1 && off > edge(level)) ++level;
  return level;
}

uint32_t HeatScale::first_of_level(int wanted) const {
  uint32_t low = least_, high = most_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (level(middle) >= wanted) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

const char* HeatScale::colour(uint32_t count) const {
  return kColours[level(count)];
}

std::vector<HeatBin> HeatScale::bins() const {
  std::vector<HeatBin> bins;
  if (!any()) return bins;
  for (int k = level(least_); k <= level(most_); ++k) {
    const uint32_t first = k == level(least_) ? least_ : first_of_level(k);
    const uint32_t last = k == level(most_) ? most_ : first_of_level(k + 1) - 1;
    if (first > last) continue;  // a band too narrow to hold a whole count
    bins.push_back({first, last, kColours[k], kWords[k]});
  }
  return bins;
}

std::string percent_of_mean(uint32_t count, double mean) {
  if (mean <= 0) return "-";
  const long off = std::lround(100.0 * (count - mean) / mean);
  return (off > 0 ? "+" : "") + std::to_string(off) + " %";
}

}  // namespace kit

}  // namespace mg
