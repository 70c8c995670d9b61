/* The floor a free run is measured against: what any generator must do at
 * least. It reads the four world files of <world> from the current
 * directory, then writes a 664-byte file under a temporary name beside
 * missions.qvr, syncs it and renames it over missions.qvr. Nothing is
 * decided; the bytes written are taken from what was read, so no read can be
 * left out. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kMissionBytes = 664, kBufferBytes = 1 << 17 };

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

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  static const char* const kExtensions[] = {".dat", ".wld", ".mis", ".rng"};
  unsigned char mission[kMissionBytes];
  memset(mission, 0, sizeof mission);
  for (size_t i = 0; i < sizeof kExtensions / sizeof kExtensions[0]; ++i) {
    const long got = read_file(argv[1], kExtensions[i]);
    if (got < 0) return 2;
    for (long k = 0; k < got && k < kMissionBytes; ++k) mission[k] ^= buffer[k];
  }
  char temporary[64];
  snprintf(temporary, sizeof temporary, "missions.qvr.%ld.tmp", (long)getpid());
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return 2;
  const int ok = write(fd, mission, sizeof mission) == (ssize_t)sizeof mission && fsync(fd) == 0;
  if (close(fd) != 0 || !ok || rename(temporary, "missions.qvr") != 0) {
    unlink(temporary);
    return 2;
  }
  return 0;
}
