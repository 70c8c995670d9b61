#include "missionkit/kit/kit_files.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>

namespace mg {

namespace kit {

std::optional<std::string> read_whole_file(const std::string& path) {
  PathFiles files;
  std::optional<FileContent> content = files.read(path, kWholeFile);
  if (!content) return std::nullopt;
  return std::move(content->bytes);
}

bool replace_whole_file(const std::string& path, std::string_view content) {
  PathFiles files;
  return files.replace(path, content);
}

std::string parent_directory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool file_exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool make_directories(const std::string& dir) {
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string prefix = dir.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return is_directory(dir);
}

bool make_parent_directories(const std::string& path) {
  return make_directories(parent_directory(path));
}

std::string join_path(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void give_up(const std::string& problem, int exit_code) {
  throw GiveUp{problem, exit_code, ""};
}

}  // namespace kit

}  // namespace mg
