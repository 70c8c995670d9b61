#include "output/run_report.h"

#include <cstdio>

namespace mg {

std::string six_digits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%6.6d", value);
  return text;
}

std::string seed_line(uint16_t seed) {
  char text[32];
  std::snprintf(text, sizeof text, "seed: %6.6u\r\n", static_cast<unsigned>(seed));
  return text;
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
