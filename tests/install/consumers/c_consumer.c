/* c_consumer WORLD MODE SEED FILE...: the files read into a set in memory,
   one run over it through the installed C interface, and the mission file
   the run made written to standard output. Console bytes go to standard
   error; the exit code is the run's. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "missiongen/missiongen_c.h"

static int fail(const char* what) {
  fprintf(stderr, "c_consumer: %s: %s\n", what, mg_last_error());
  return 70;
}

/* The file at path, into the set under its name without the folders. */
static int add_file(mg_files* files, const char* path) {
  const char* name = strrchr(path, '/') ? strrchr(path, '/') + 1 : path;
  FILE* file = fopen(path, "rb");
  char* bytes = NULL;
  size_t size = 0;
  size_t got = 0;
  mg_status status;
  if (!file) return 0;
  do {
    char* grown = realloc(bytes, size + 65536);
    if (!grown) break;
    bytes = grown;
    got = fread(bytes + size, 1, 65536, file);
    size += got;
  } while (got == 65536);
  fclose(file);
  status = mg_files_write(files, name, bytes, size);
  free(bytes);
  return status == MG_OK;
}

int main(int argc, char** argv) {
#ifdef _WIN32
  /* The mission file's bytes as they are, with no line-end translation. */
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  mg_files* files = NULL;
  mg_outcome outcome;
  mg_mission mission;
  char* bytes = NULL;
  size_t size = 0;
  int i;
  if (argc < 5) {
    fprintf(stderr, "usage: c_consumer WORLD MODE SEED FILE...\n");
    return 64;
  }
  if (mg_files_new_memory(&files) != MG_OK) return fail("new file set");
  for (i = 4; i < argc; ++i) {
    if (!add_file(files, argv[i])) return fail(argv[i]);
  }
  if (mg_run(files, 3, (const char* const*)(argv + 1), &outcome) != MG_OK) return fail("run");
  fwrite(outcome.console, 1, outcome.console_size, stderr);
  mg_free(outcome.console);
  mg_free(outcome.cause);
  if (outcome.exit_code == 0) {
    if (mg_files_read(files, "missions.qvr", &bytes, &size) != MG_OK) return fail("read");
    if (mg_decode_mission(bytes, size, &mission) != MG_OK) return fail("decode");
    if (mission.seed != (uint16_t)atoi(argv[3])) {
      fprintf(stderr, "c_consumer: the mission is of seed %u\n", (unsigned)mission.seed);
      return 70;
    }
    fwrite(bytes, 1, size, stdout);
    mg_free(bytes);
  }
  mg_files_free(files);
  return outcome.exit_code;
}
