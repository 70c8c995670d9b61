// Well-formedness of an XML document, for tests of the pictures a tool draws.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mg {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// The elements in document order when the text is well-formed XML (one root,
// tags closed in order, attribute values quoted, & only in entities), else
// nothing and the first problem in problem.
bool read_xml_elements(const std::string& text, std::vector<XmlElement>& elements,
                       std::string& problem);

}  // namespace mg
