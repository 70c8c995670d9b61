#include <vector>

#include "missionkit/sample/sample_world.h"

namespace mg {

namespace kit {

namespace {

constexpr int kNoiseMax = 32767;

// Value noise: random heights on a lattice of the given spacing, blended
// between lattice points with a smoothstep, in integers so every compiler
// draws the same map.
class NoiseLayer {
 public:
  NoiseLayer(Random& rng, int spacing) : spacing_(spacing), side_(kMapSide / spacing + 2) {
    values_.resize(static_cast<size_t>(side_) * side_);
    for (int& value : values_) value = rng.draw();
  }

  int at(int x, int y) const {
    const int gx = x / spacing_, gy = y / spacing_;
    const int tx = smooth(x % spacing_), ty = smooth(y % spacing_);
    const int64_t top = blend(value(gx, gy), value(gx + 1, gy), tx);
    const int64_t bottom = blend(value(gx, gy + 1), value(gx + 1, gy + 1), tx);
    return static_cast<int>(blend(top, bottom, ty));
  }

 private:
  // t * t * (3 - 2t) of t = offset / spacing, scaled to 0..1024.
  int smooth(int offset) const {
    const int64_t s = spacing_;
    return static_cast<int>(1024 * offset * offset * (3 * s - 2 * offset) / (s * s * s));
  }
  static int64_t blend(int64_t a, int64_t b, int t) { return (a * (1024 - t) + b * t) / 1024; }
  int value(int gx, int gy) const { return values_[static_cast<size_t>(gy) * side_ + gx]; }

  int spacing_;
  int side_;
  std::vector<int> values_;
};

uint8_t terrain_of(int height, int dryness) {
  if (height < kNoiseMax * 30 / 100) return kWater;
  if (height < kNoiseMax * 34 / 100) return kCoast;
  if (height > kNoiseMax * 74 / 100) return kMountains;
  if (height > kNoiseMax * 65 / 100) return kHills;
  if (dryness > kNoiseMax * 58 / 100) return kDesert;
  return kGrassland;
}

}  // namespace

// Rolling land with hills and a few lakes, falling to the sea along the east
// edge, where no range lies.
void make_terrain(Random& rng, SampleWorld& sample) {
  const NoiseLayer broad(rng, 64), middle(rng, 32), fine(rng, 8), dry(rng, 64);
  for (int y = 0; y < kMapSide; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      int height = (broad.at(x, y) * 5 + middle.at(x, y) * 3 + fine.at(x, y) * 2) / 10;
      height = kNoiseMax * 15 / 100 + height * 80 / 100;
      if (x > 228) height -= (x - 228) * kNoiseMax / 40;
      sample.map[cell_number(x, y)] = terrain_of(height, dry.at(x, y));
    }
  }
}

}  // namespace kit

}  // namespace mg
