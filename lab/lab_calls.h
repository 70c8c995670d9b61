/* The lab's calls into the generator and missionkit, for the JavaScript
   module (missiongen_api.js) over the WebAssembly build. Each call works
   on the input files the module handed over before it, in memory, with the
   same code the program and the verbs run.

   A call returns 0 and leaves its result as parts (byte strings) to be read
   with lab_part_count, lab_part_data and lab_part_size, or returns 1 and
   leaves one part: the line that says what was wrong. The parts stay until
   the next call. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The input files: emptied, or one file added (or replaced). */
void lab_input_clear(void);
void lab_input_add(const char* name, const uint8_t* bytes, size_t size);

/* One run of `missiongen WORLD MODE SEED [CAMPAIGN]` (no campaign when it is
   empty): the exit code and whether the program waits for a key, as decimal
   text, the console bytes, then each file after the run, its name and its
   bytes, sorted by name. */
int lab_run(const char* world, int mode, int seed, const char* campaign);

/* The JSON that `missionkit survey --json` prints for seeds first to last, on
   the calling thread, with lab_survey_progress called as the seeds run; then
   the heat map `survey --svg` draws (empty when the world does not load), and
   each seed's three targets' sites (a new campaign's objective first) as
   16-bit numbers, -1 for none; then report's tables of the survey (errors,
   sites, ranges, sites no seed chose) as HTML, and the script that sorts and
   filters them. */
int lab_survey(const char* world, int mode, int first, int last, const char* campaign);

/* The JSON that `missionkit explain --json` prints of one run. */
int lab_explain(const char* world, int mode, int seed, const char* campaign);

/* The SVG that `missionkit render` draws, the campaign's losses crossed out
   when one is named. */
int lab_render(const char* world, const char* campaign);

/* The sample world of sample-world's default seed: each file's name and
   bytes. */
int lab_sample_world(const char* world);

/* The campaign's losses file once `missionkit add-loss` has recorded the
   element of the cell: its name and its bytes. */
int lab_add_loss(const char* world, const char* campaign, int x, int y, int element_id);

size_t lab_part_count(void);
const uint8_t* lab_part_data(size_t index);
size_t lab_part_size(size_t index);

/* Given by the JavaScript side: the seeds done of those asked. */
void lab_survey_progress(uint32_t done, uint32_t asked);

#ifdef __cplusplus
}
#endif
