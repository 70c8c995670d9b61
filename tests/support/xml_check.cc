/*
 * Runs expat once over a whole document held in memory and gathers its start tags in a local list,
 * which reaches the caller's list only when the parse succeeds.
 */
#include "support/xml_check.h"

#include <expat.h>

#include <limits>

namespace mg {

namespace {

void XMLCALL element_started(void* data, const XML_Char* name, const XML_Char** attributes) {
  XmlElement element{name, {}};
  // Names and values alternate in one array that ends with a null, hence the step of two.
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    element.attributes[attributes[i]] = attributes[i + 1];
  }
  static_cast<std::vector<XmlElement>*>(data)->push_back(std::move(element));
}

}  // namespace

bool read_xml_elements(const std::string& text, std::vector<XmlElement>& elements,
                       std::string& problem) {
  // XML_Parse takes the length as an int, so a longer text could not be passed whole.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    problem = "too long to read";
    return false;
  }
  std::vector<XmlElement> read;
  const XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &read);
  XML_SetStartElementHandler(parser, element_started);
  const bool well_formed =
      XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  if (well_formed) {
    elements.insert(elements.end(), read.begin(), read.end());
  } else {
    // The error and its place are read from the parser, so this must come before XML_ParserFree.
    problem = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
              std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
              std::to_string(XML_GetCurrentColumnNumber(parser));
  }
  XML_ParserFree(parser);
  return well_formed;
}

}  // namespace mg
