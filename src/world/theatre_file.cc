#include "world/theatre_file.h"

#include "base/byte_reader.h"
#include "world/world_files.h"

namespace mg {

Status read_theatre_data(FileStore& files, const std::string& file_name, Theatre& theatre,
                         TheatreDataFraming* framing) {
  MG_ASSIGN_OR_RETURN(const FileContent& file, files.read(file_name, kTheatreFileLimit));
  ByteReader reader(file.bytes);

  int16_t count = 0;
  size_t got = reader.read(&count, sizeof count);
  if (count < 0 || count > kMaxMapPoints) {
    return Failure::bad(file_name + ": map point count " + std::to_string(count) +
                        " is outside 0 to " + std::to_string(kMaxMapPoints));
  }
  theatre.map_point_count = count;
  reader.skip(4);  // two words not used
  const size_t points = sizeof(MapPoint) * static_cast<size_t>(count);
  got += reader.read(theatre.map_points, points);

  int16_t skipped = 0;
  got += reader.read(&skipped, sizeof skipped);
  // The skip is an unsigned 16-bit byte count: K * 38 wraps as it always has.
  const uint16_t skip_bytes = static_cast<uint16_t>(skipped * 38);
  reader.skip(skip_bytes);
  got += reader.read(theatre.waypoints, sizeof theatre.waypoints);
  got += reader.read(theatre.target_slots, 2 * sizeof(TargetSlot));
  // The signed skip length and the two words after it are not used.
  if (framing != nullptr) {
    int16_t skip_length = 0;
    const size_t got_length = reader.read(&skip_length, sizeof skip_length);
    const long last_words = 86 + static_cast<long>(points) + skip_bytes + skip_length;
    framing->skipped_records = skipped;
    framing->skip_length = skip_length;
    framing->complete = got == sizeof count + points + sizeof skipped + sizeof theatre.waypoints +
                                   2 * sizeof(TargetSlot) &&
                        got_length == sizeof skip_length && last_words >= 0 &&
                        static_cast<uint64_t>(last_words) + 4 <= file.size;
  }
  return {};
}

Status load_theatre_data(FileStore& files, const std::string& world_name, Theatre& theatre) {
  const std::string file_name = theatre_file_name(world_name);
  const Status status = read_theatre_data(files, file_name, theatre);
  // A theatre data file that is not there passes silently, as it always has.
  if (status.ok() || status.cannot_open()) return {};
  const std::string problem = status.code() == Code::kBadData
                                  ? status.failure().message
                                  : file_name + ": the file cannot be read";
  return status.failure().ends_run("Bad Theatre Data Specified --> " + problem + "\r\n",
                                   KeyWait::kYes, 2);
}

}  // namespace mg
