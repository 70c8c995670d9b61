#include "world/theatre_data.h"

#include <cstring>

#include "base/binary_file.h"
#include "base/fatal.h"
#include "driver/world_store.h"

LoadStatus read_theatre_data(const std::string& file_name, TheatreDataFraming* framing) {
  BinaryFile file = BinaryFile::open(file_name, "rb");
  if (!file.is_open()) return LoadStatus::not_found();

  int16_t count = 0;
  size_t got = file.read(&count, sizeof count);
  if (count < 0 || count > kMaxMapPoints) {
    return LoadStatus::bad(file_name + ": map point count " + std::to_string(count) +
                           " is outside 0 to " + std::to_string(kMaxMapPoints));
  }
  world.map_point_count = count;
  file.skip(4);  // two words not used
  const size_t points = sizeof(MapPoint) * static_cast<size_t>(count);
  got += file.read(world.map_points, points);

  int16_t skipped = 0;
  got += file.read(&skipped, sizeof skipped);
  // The skip is an unsigned 16-bit byte count: K * 38 wraps as it always has.
  const uint16_t skip_bytes = static_cast<uint16_t>(skipped * 38);
  file.skip(skip_bytes);
  got += file.read(world.waypoints, sizeof world.waypoints);
  got += file.read(world.target_slots, 2 * sizeof(TargetSlot));
  // The signed skip length and the two words after it are not used.
  if (framing != nullptr) {
    int16_t skip_length = 0;
    const size_t got_length = file.read(&skip_length, sizeof skip_length);
    const long last_words = 86 + static_cast<long>(points) + skip_bytes + skip_length;
    framing->skipped_records = skipped;
    framing->skip_length = skip_length;
    framing->complete = got == sizeof count + points + sizeof skipped + sizeof world.waypoints +
                                   2 * sizeof(TargetSlot) &&
                        got_length == sizeof skip_length && last_words >= 0 &&
                        last_words + 4 <= file.length();
  }
  return LoadStatus::ok();
}

int16_t load_theatre_data(const std::string& world_name) {
  const std::string name = world_name + ".dat";
  // Long names were refused at start, so the name and its NUL fit.
  std::memcpy(world.text_buffer, name.c_str(), name.size() + 1);
  LoadStatus status = read_theatre_data(name);
  if (status.kind == LoadStatus::kBad) {
    fatal("Bad Theatre Data Specified --> " + status.problem + "\r\n", KeyWait::kYes, 2);
  }
  return status.kind == LoadStatus::kOk ? 1 : 0;
}
