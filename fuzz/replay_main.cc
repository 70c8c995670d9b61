// The plain regression driver of a fuzz target, for builds without libFuzzer:
// runs the target once on every file named, and on every file of every
// directory named. Options (arguments starting with '-') are libFuzzer's and
// are ignored, so one command line serves both builds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  // Every input is read before the first run, so that a file that cannot be
  // read is told before any finding.
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) paths.push_back(entry.path());
      }
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  if (paths.empty()) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> inputs;
  for (const auto& path : paths) inputs.push_back(read_whole(path));
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::fprintf(stderr, "replaying %s\n", paths[i].c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(inputs[i].data()), inputs[i].size());
  }
  std::fprintf(stderr, "%zu inputs replayed, no finding\n", inputs.size());
  return 0;
}
