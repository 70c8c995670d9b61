/* The floor a free run is measured against: what any generator must do at
 * least. It reads the four world files of <world> from the current
 * directory, then writes a 664-byte file under a temporary name beside
 * missions.qvr, syncs it and renames it over missions.qvr. Nothing is
 * decided; the bytes written are taken from what was read, so no read can be
 * left out.
 *
 * With --durable it also keeps the promises a run of the generator keeps
 * about what it writes, in the generator's order: the run log <world>.all
 * is emptied (created if need be) before the mission file is written, the
 * directory is synced after the rename, so that the new mission file and the
 * log's name survive a power loss, and only then is the log's report
 * written and synced. The difference between the two floors is the cost of
 * those promises, whatever the generator itself costs. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* kRunLogBytes: a free mission's report and seed line. */
enum { kMissionBytes = 664, kRunLogBytes = 178, kBufferBytes = 1 << 17 };

static unsigned char buffer[kBufferBytes];

/* Reads the whole file into the buffer; the count read, or -1. */
static long read_file(const char* world, const char* extension) {
  char name[128];
  snprintf(name, sizeof name, "%s%s", world, extension);
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long total = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer + total, (size_t)(kBufferBytes - total));
    if (got <= 0) break;
    total += got;
  }
  close(fd);
  return total;
}

/* Writes the mission under a temporary name, syncs it and renames it over
 * missions.qvr; 0, or -1 with nothing left behind. */
static int put_mission_in_place(const unsigned char* mission) {
  char temporary[64];
  snprintf(temporary, sizeof temporary, "missions.qvr.%ld.tmp", (long)getpid());
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  const int ok = write(fd, mission, kMissionBytes) == (ssize_t)kMissionBytes && fsync(fd) == 0;
  if (close(fd) != 0 || !ok || rename(temporary, "missions.qvr") != 0) {
    unlink(temporary);
    return -1;
  }
  return 0;
}

static int sync_directory(void) {
  const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int ok = fsync(fd) == 0;
  return close(fd) == 0 && ok ? 0 : -1;
}

/* The --durable run: the run log emptied, the mission put in place and the
 * directory synced, then the log written and synced. */
static int write_durably(const char* world, const unsigned char* mission) {
  char name[128];
  snprintf(name, sizeof name, "%s.all", world);
  const int log = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (log < 0) return -1;
  const int ok = put_mission_in_place(mission) == 0 && sync_directory() == 0 &&
                 write(log, mission, kRunLogBytes) == (ssize_t)kRunLogBytes && fsync(log) == 0;
  return close(log) == 0 && ok ? 0 : -1;
}

int main(int argc, char** argv) {
  const int durable = argc > 2 && strcmp(argv[1], "--durable") == 0;
  if (argc < 2 + durable) return 1;
  const char* world = argv[1 + durable];
  static const char* const kExtensions[] = {".dat", ".wld", ".mis", ".rng"};
  unsigned char mission[kMissionBytes];
  memset(mission, 0, sizeof mission);
  for (size_t i = 0; i < sizeof kExtensions / sizeof kExtensions[0]; ++i) {
    const long got = read_file(world, kExtensions[i]);
    if (got < 0) return 2;
    for (long k = 0; k < got && k < kMissionBytes; ++k) mission[k] ^= buffer[k];
  }
  const int written = durable ? write_durably(world, mission) : put_mission_in_place(mission);
  return written == 0 ? 0 : 2;
}
