#include "base/console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace mg {

void console_write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void wait_for_key() {
  if (!isatty(STDIN_FILENO)) return;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    char key = 0;
    // The key's value is not used; a failed read ends the wait as well.
    [[maybe_unused]] ssize_t got = read(STDIN_FILENO, &key, 1);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace mg
