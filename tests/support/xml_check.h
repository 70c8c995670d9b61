// Well-formedness of an XML document, read by expat, for tests of the
// pictures a tool draws.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mg {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// The elements in document order, their attribute values with the
// references read, when the text is well-formed XML; else nothing and the
// reader's first problem, with its place, in problem.
bool read_xml_elements(const std::string& text, std::vector<XmlElement>& elements,
                       std::string& problem);

}  // namespace mg
