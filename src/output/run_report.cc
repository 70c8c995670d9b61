#include "output/run_report.h"

namespace mg {

// As printf's "%6.6d", written out: every mission's log takes a dozen of
// them, and a survey makes thousands of missions a second.
std::string six_digits(int value) {
  char digits[16];
  char* first = digits + sizeof digits;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  for (int written = 0; written < 6 || magnitude != 0; ++written, magnitude /= 10) {
    *--first = static_cast<char>('0' + magnitude % 10);
  }
  if (value < 0) *--first = '-';
  return std::string(first, digits + sizeof digits);
}

std::string seed_line(uint16_t seed) {
  return "seed: " + six_digits(seed) + "\r\n";
}

std::string target_piece(const char* label, int16_t site, int16_t stmp, uint16_t cell) {
  return std::string(label) + ": " + six_digits(site) + "  stmp: " + six_digits(stmp) +
         "  x: " + six_digits(cell & 0xFF) + "  y: " + six_digits(cell >> 8) + "  ";
}

void log_failed_primary(int16_t site, const SiteTable& sites, OutputFile& run_log) {
  const Site& record = sites[site];
  run_log.append("              " + target_piece("pnum", site, record.stmp, record.cell));
  run_log.append("Primary could not generate a base !!\r\n");
}

}  // namespace mg
