#include <array>
#include <cctype>
#include <string>

#include "base/file_store.h"

namespace mg {

namespace {

constexpr std::string_view kRefusedCharacters = "\\:*?\"<>|";

// The names that open a device in any folder: CON, PRN, AUX, NUL, and COM
// or LPT with a digit from 1 to 9.
bool is_device_name(std::string_view stem) {
  std::string upper(stem);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view device : kDevices) {
    if (upper == device) return true;
  }
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

bool is_windows_file_name_part(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        kRefusedCharacters.find(c) != std::string_view::npos) {
      return false;
    }
  }
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) return false;
  // An extension does not keep a device's name from opening the device.
  return !is_device_name(name.substr(0, name.find('.')));
}

}  // namespace mg
