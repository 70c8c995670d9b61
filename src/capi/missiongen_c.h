/* The generator from C, or from any language with a foreign-function
   interface: a run over a set of files (a directory, or files held in
   memory), and the mission file read back into a plain struct.

   Conventions of every function here:
   - Each returns MG_OK or an error code; after an error,
     mg_last_error() holds one line that says what went wrong.
   - Nothing a function allocates for its caller is freed but by the free
     function its description names; pointers a caller passes in stay the
     caller's and are not kept past the call.
   - Calls on different file sets may go on at once on any threads. Calls
     on the same set must not overlap.
   - A struct the library allocates (mg_run_new, mg_decode_mission_new) may
     gain fields at its end in a later minor version; a program reads the
     fields of the header it was built with, and never allocates one itself,
     so it keeps working with a newer library. mg_run and mg_decode_mission,
     which fill a struct the caller allocates, keep the struct as it is.

   A run's own failures (a missing world file, a bad command line) are no
   errors of this interface: the run completes and its outcome carries the
   program's exit code and console message. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum mg_status {
  MG_OK = 0,
  MG_ERR_ARGUMENT = 1,  /* a null pointer, or a value the function cannot take */
  MG_ERR_NOT_FOUND = 2, /* the set holds no file of that name */
  MG_ERR_IO = 3,        /* a directory or file could not be opened, read or written */
  MG_ERR_FORMAT = 4,    /* the bytes are not a mission file */
  MG_ERR_MEMORY = 5     /* memory ran out */
} mg_status;

/* What went wrong in this thread's last call of a function that returns
   mg_status: one line, without a line end; "" when that call returned
   MG_OK. The text belongs to the library and stays valid until the thread
   next calls such a function. */
MG_API const char* mg_last_error(void);

/* The version of the library these declarations come from: its major
   number changes with a change a program built on an older one cannot
   survive, its minor number with additions, its patch number with mends. */
#define MG_VERSION_MAJOR 1
#define MG_VERSION_MINOR 0
#define MG_VERSION_PATCH 0

/* "MAJOR.MINOR.PATCH" of the library the program runs with, which may be
   newer than the one it was built with; the text is the library's own and
   stays valid. */
MG_API const char* mg_version(void);

/* Frees what the functions below hand over to be freed with it; null is
   ignored. */
MG_API void mg_free(void* pointer);

/* A set of files a run reads and writes. */
typedef struct mg_files mg_files;

/* An empty set of files held in memory. *files is the caller's, to free with
   mg_files_free. */
MG_API mg_status mg_files_new_memory(mg_files** files);

/* The files of the directory path, which must exist. The directory is used
   where it is: runs read and write its files. *files is the caller's, to
   free with mg_files_free; it does not keep path. */
MG_API mg_status mg_files_new_directory(const char* path, mg_files** files);

/* Frees the set and, for a set in memory, its files; null is ignored. */
MG_API void mg_files_free(mg_files* files);

/* Holds the set's directory for the caller, as a run holds it, until
   mg_files_let_go: other runs and programs wait, while the calls on this set
   go on, so that a run and the reading of what it left see no other run's
   work. Holds nest; a set in memory needs none. MG_ERR_IO when the directory
   cannot be held. */
MG_API mg_status mg_files_hold(mg_files* files);

/* Ends the caller's hold of mg_files_hold; a set that is not held, or null,
   is left as it is. */
MG_API void mg_files_let_go(mg_files* files);

/* Creates or replaces the file name with size bytes (bytes may be null when
   size is 0), never leaving part of them. The bytes are copied. A name is
   one of the set's own files: MG_ERR_ARGUMENT for one that holds a / or is
   . or .., here and in mg_files_read and mg_files_remove. MG_ERR_IO when the
   file cannot be written (a directory or a read-only file of that name, a
   full disk). Over a directory, each of these calls waits, as a run does,
   while another run or program holds the directory's lock. */
MG_API mg_status mg_files_write(mg_files* files, const char* name, const void* bytes, size_t size);

/* The whole content of the file name: *bytes (size bytes followed by one
   zero byte, so that text can be read as a string) is the caller's, to free
   with mg_free. MG_ERR_NOT_FOUND when there is no such file; MG_ERR_IO when
   it cannot be read (a directory, a file that may not be read, an error of
   the system). */
MG_API mg_status mg_files_read(mg_files* files, const char* name, char** bytes, size_t* size);

/* Removes the file name; MG_ERR_NOT_FOUND when there was none. */
MG_API mg_status mg_files_remove(mg_files* files, const char* name);

/* The names of the files of a set in memory, sorted bytewise, as one block
   of zero-terminated names ended by an empty name ("a\0b\0\0"). *names is
   the caller's, to free with mg_free. MG_ERR_ARGUMENT for a directory, whose
   names the caller lists itself. */
MG_API mg_status mg_files_names(const mg_files* files, char** names);

/* What a run ended with. From mg_run_new, the whole outcome is freed with
   mg_outcome_free; from mg_run, console and cause are the caller's, each to
   free with mg_free. */
typedef struct mg_outcome {
  int exit_code;       /* the program's exit code: 0 for a completed run */
  int key_wait;        /* 1: the program waits for a key before it exits */
  char* console;       /* the bytes the run prints, then one zero byte */
  size_t console_size; /* how many bytes the run prints */
  char* cause;         /* where an error of the operating system ended the run, the
                          file and the system's words ("ds.sav: Input/output
                          error"), which the program prints on standard error;
                          otherwise empty. Ends with a zero byte. */
} mg_outcome;

/* One run of the program over the set, as `missiongen argv[0] ...
   argv[argc - 1]`: argv holds the command line after the program's name,
   the world, the mode, the seed and, for a campaign, the campaign name.
   The set holds the files after the run. */
MG_API mg_status mg_run(mg_files* files, size_t argc, const char* const* argv, mg_outcome* outcome);

/* The same run, its outcome allocated by the library: *outcome is the
   caller's, to free with mg_outcome_free, and is left null after an
   error. */
MG_API mg_status mg_run_new(mg_files* files, size_t argc, const char* const* argv,
                            mg_outcome** outcome);

/* Frees an outcome of mg_run_new, with its console and cause; null is
   ignored. */
MG_API void mg_outcome_free(mg_outcome* outcome);

/* The mission file "missions.qvr", read back field by field. */
typedef struct mg_waypoint {
  int16_t x; /* coarse units */
  int16_t y;
  int32_t fine_x;
  int32_t fine_y;
} mg_waypoint;

typedef struct mg_target_slot {
  int16_t tag;
  int16_t site_index;
  int16_t base_index;
  int32_t fine_x;
  int32_t fine_y;
} mg_target_slot;

typedef struct mg_element {
  int16_t element_id; /* 0 ends the site's list */
  uint8_t rest[6];
} mg_element;

typedef struct mg_site {
  uint8_t stmp;       /* tile code on the world map */
  uint8_t group;      /* 1 to 6 */
  uint16_t kind_bits; /* bit 15: objective candidate; bits 0 to 14: categories */
  mg_element elements[10];
  int16_t aux_word;
  int16_t offset_x; /* position inside the cell, fine units */
  int16_t offset_y;
  uint16_t cell; /* y * 256 + x of the cell the site stands on */
  uint16_t mark_bits;
  uint8_t tail[64];
} mg_site;

typedef struct mg_mission {
  char world_name_2[3]; /* the file's first two bytes of the world name, then a zero */
  uint8_t group_row[4]; /* the header bytes of the primary's group */
  int group;            /* the group whose row they are, 1 to 6; 0 for none */
  char world_name_3[4]; /* the file's first three bytes of the world name, then a zero */
  uint8_t zero;
  int16_t fixed_words[4]; /* 720, 24000, 0, 22000 */
  uint16_t seed;
  int16_t mode;
  int16_t mission_number; /* campaign missions so far; 0 outside a campaign */
  int16_t mission_count;
  mg_waypoint waypoints[4];       /* takeoff base, primary, secondary, landing base */
  mg_target_slot target_slots[3]; /* primary, secondary, tertiary */
  mg_site sites[3];               /* the site of each target slot */
} mg_mission;

/* Fills *mission from the size bytes of a mission file; MG_ERR_FORMAT when
   they are not a mission file's 664 bytes. The fields are taken as they
   stand, whatever their values. */
MG_API mg_status mg_decode_mission(const void* bytes, size_t size, mg_mission* mission);

/* The same, the mission allocated by the library: *mission is the
   caller's, to free with mg_free, and is left null after an error. */
MG_API mg_status mg_decode_mission_new(const void* bytes, size_t size, mg_mission** mission);

#ifdef __cplusplus
}
#endif
