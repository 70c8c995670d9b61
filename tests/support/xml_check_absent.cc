// The Windows build has no expat: no document is read, and the tests that
// read the pictures back are left out there (tests/windows/left_out.cmake).
#include "support/xml_check.h"

namespace mg {

bool read_xml_elements(const std::string&, std::vector<XmlElement>&, std::string& problem) {
  problem = "this build has no expat to read XML with";
  return false;
}

}  // namespace mg
