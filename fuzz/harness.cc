#include "harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/fatal.h"
#include "driver/world_store.h"

namespace harness {
namespace {

struct FatalExit {
  int exit_code;
};

[[noreturn]] void throw_fatal_exit(int exit_code) {
  throw FatalExit{exit_code};
}

std::filesystem::path g_scratch;
std::filesystem::path g_console;

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(g_scratch, ignored);
  std::filesystem::remove(g_console, ignored);
}

// tmpfs when there is one: every mission file is synced before its rename.
std::filesystem::path scratch_parent() {
  std::error_code ignored;
  if (std::filesystem::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return std::filesystem::temp_directory_path();
}

// Once per process: the key wait must return at once, so standard input is
// not a terminal; the console is a file read back after each input.
void prepare_process() {
  std::string pattern = (scratch_parent() / "missiongen-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) finding("cannot create a scratch directory");
  g_scratch = pattern;
  g_console = g_scratch.string() + ".console";
  std::atexit(remove_scratch);

  const int null_input = open("/dev/null", O_RDONLY);
  dup2(null_input, STDIN_FILENO);
  close(null_input);
  const int console_file = open(g_console.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  dup2(console_file, STDOUT_FILENO);
  close(console_file);

  set_fatal_handler(throw_fatal_exit);
  if (chdir(g_scratch.c_str()) != 0) finding("cannot enter the scratch directory");
}

}  // namespace

void start_input() {
  static bool prepared = false;
  if (!prepared) {
    prepare_process();
    prepared = true;
  }
  for (const auto& entry : std::filesystem::directory_iterator(g_scratch)) {
    std::filesystem::remove_all(entry.path());
  }
  std::fflush(stdout);
  if (ftruncate(STDOUT_FILENO, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0) {
    finding("cannot empty the console file");
  }
  reset_world_store();
}

int run_guarded(const std::function<void()>& code) {
  try {
    code();
  } catch (const FatalExit& exit) {
    check(exit.exit_code == 1 || exit.exit_code == 2,
          "a fatal exit with code " + std::to_string(exit.exit_code));
    check(!console().empty(), "a fatal exit without a console message");
    return exit.exit_code;
  }
  return -1;
}

std::string console() {
  std::fflush(stdout);
  std::ifstream in(g_console, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void make_directory(const std::string& name) {
  std::filesystem::create_directory(name);
}

void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void check(bool holds, const std::string& what) {
  if (!holds) finding(what);
}

std::vector<std::string_view> split_parts(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const size_t end = rest.find(kPartSeparator);
    if (end == std::string_view::npos) break;
    parts.push_back(rest.substr(0, end));
    rest.remove_prefix(end + kPartSeparator.size());
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

}  // namespace harness
