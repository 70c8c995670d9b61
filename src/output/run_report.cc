#include "output/run_report.h"

namespace mg {

namespace {

// The digits of a value, at least six, zero-filled, and a minus sign before
// them when negative: printf's "%6.6d", written here because every run
// formats a dozen numbers and the format's parsing cost more than the run's
// campaign choice.
std::string zero_filled(unsigned magnitude, bool negative) {
  char text[16];
  char* const end = text + sizeof text;
  char* first = end;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (end - first < 6) *--first = '0';
  if (negative) *--first = '-';
  return std::string(first, end);
}

}  // namespace

std::string six_digits(int value) {
  const unsigned magnitude =
      value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  return zero_filled(magnitude, value < 0);
}

std::string seed_line(uint16_t seed) {
  return "seed: " + zero_filled(seed, false) + "\r\n";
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
