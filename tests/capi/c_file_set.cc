/*
 * Wraps the C interface so that tests can work with C++ strings and maps. A set is created in
 * memory or over a directory, then filled, run and read through the C calls. What those calls
 * allocate is copied into C++ objects and released with mg_free before returning.
 */
#include "capi/c_file_set.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mg {

CFileSet::CFileSet(const WorldFileSet& files) {
  EXPECT_EQ(mg_files_new_memory(&files_), MG_OK) << mg_last_error();
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(mg_files_write(files_, name.c_str(), bytes.data(), bytes.size()), MG_OK)
        << mg_last_error();
  }
}

CFileSet::CFileSet(const char* directory) {
  EXPECT_EQ(mg_files_new_directory(directory, &files_), MG_OK) << mg_last_error();
}

WorldFileSet CFileSet::contents() const {
  char* names = nullptr;
  EXPECT_EQ(mg_files_names(files_, &names), MG_OK) << mg_last_error();
  WorldFileSet contents;
  // Names lie end to end, each closed by a zero byte, and an empty name ends the list: "a\0b\0\0"
  // yields a, then b.
  for (const char* name = names; name != nullptr && *name != '\0'; name += strlen(name) + 1) {
    contents[name] = read_file(files_, name);
  }
  mg_free(names);
  return contents;
}

RunOutcome CFileSet::run(const std::vector<std::string>& arguments) const {
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  mg_outcome outcome{};
  EXPECT_EQ(mg_run(files_, argv.size(), argv.data(), &outcome), MG_OK) << mg_last_error();
  RunOutcome run{outcome.exit_code, std::string(outcome.console, outcome.console_size),
                 outcome.key_wait != 0, outcome.cause};
  mg_free(outcome.console);
  mg_free(outcome.cause);
  return run;
}

std::string read_file(mg_files* files, const std::string& name) {
  char* bytes = nullptr;
  size_t size = 0;
  if (mg_files_read(files, name.c_str(), &bytes, &size) != MG_OK) return {};
  // The explicit size keeps zero bytes inside the content.
  std::string content(bytes, size);
  mg_free(bytes);
  return content;
}

}  // namespace mg
