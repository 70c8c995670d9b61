#include "output/run_report.h"

namespace mg {

namespace {

// As printf's "%6.6d", written out and appended: every mission's log takes a
// dozen of them, and a survey makes thousands of missions a second.
void append_six_digits(std::string& out, int value) {
  char digits[16];
  char* first = digits + sizeof digits;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  for (int written = 0; written < 6 || magnitude != 0; ++written, magnitude /= 10) {
    *--first = static_cast<char>('0' + magnitude % 10);
  }
  if (value < 0) *--first = '-';
  out.append(first, digits + sizeof digits);
}

}  // namespace

std::string six_digits(int value) {
  std::string text;
  append_six_digits(text, value);
  return text;
}

std::string seed_line(uint16_t seed) {
  std::string line = "seed: ";
  append_six_digits(line, seed);
  return line += "\r\n";
}

// Built in one string: a mission's log has three of them.
std::string target_piece(const char* label, int16_t site, int16_t stmp, uint16_t cell) {
  std::string piece;
  piece.reserve(64);
  piece.append(label).append(": ");
  append_six_digits(piece, site);
  piece.append("  stmp: ");
  append_six_digits(piece, stmp);
  piece.append("  x: ");
  append_six_digits(piece, cell & 0xFF);
  piece.append("  y: ");
  append_six_digits(piece, cell >> 8);
  return piece.append("  ");
}

void log_failed_primary(int16_t site, const SiteTable& sites, OutputFile& run_log) {
  const Site& record = sites[site];
  run_log.append("              " + target_piece("pnum", site, record.stmp, record.cell));
  run_log.append("Primary could not generate a base !!\r\n");
}

}  // namespace mg
