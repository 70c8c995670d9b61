/*
 * Walks a text once from left to right, checks that its tags, attributes and entities are well
 * formed, and records each start tag with its attributes. Text between tags is checked before the
 * tag that follows it. The names of open elements form a stack, so a closing tag has to match the
 * latest one, and had_root keeps a second root out once that stack is empty again. The first
 * problem ends the walk.
 */
#include "support/xml_check.h"

#include <cctype>

namespace mg {

namespace {

bool is_name_char(char c) {
  // The cast is needed because isalnum is undefined for negative values, which bytes above 127
  // have where char is signed.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
         c == '.';
}

// "&amp;" and its kin, and numeric references.
bool entities_ok(const std::string& text) {
  for (size_t pos = text.find('&'); pos != std::string::npos; pos = text.find('&', pos + 1)) {
    const size_t end = text.find(';', pos);
    if (end == std::string::npos) return false;
    const std::string entity = text.substr(pos + 1, end - pos - 1);
    if (entity != "amp" && entity != "lt" && entity != "gt" && entity != "quot" &&
        entity != "apos" && (entity.empty() || entity[0] != '#')) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool read_xml_elements(const std::string& text, std::vector<XmlElement>& elements,
                       std::string& problem) {
  std::vector<std::string> open;
  size_t pos = 0;
  bool had_root = false;
  if (text.compare(0, 5, "<?xml") == 0) pos = text.find("?>") + 2;
  while (pos < text.size()) {
    const size_t lt = text.find('<', pos);
    // After the last tag this is the rest of the text, so trailing text is checked too before the
    // loop ends.
    const std::string between =
        text.substr(pos, lt == std::string::npos ? std::string::npos : lt - pos);
    if (!entities_ok(between) || between.find('>') != std::string::npos) {
      problem = "bad text near byte " + std::to_string(pos);
      return false;
    }
    if (open.empty() && between.find_first_not_of(" \n\r\t") != std::string::npos) {
      problem = "text outside the root element";
      return false;
    }
    if (lt == std::string::npos) break;
    const size_t gt = text.find('>', lt);
    if (gt == std::string::npos) {
      problem = "unclosed tag";
      return false;
    }
    std::string tag = text.substr(lt + 1, gt - lt - 1);
    pos = gt + 1;
    if (!tag.empty() && tag[0] == '/') {
      // The whole remainder is compared, so after <a><b> only </b> passes, and </a> is refused
      // until b is closed.
      if (open.empty() || open.back() != tag.substr(1)) {
        problem = "</" + tag.substr(1) + "> closes nothing open";
        return false;
      }
      open.pop_back();
      continue;
    }
    const bool empty = !tag.empty() && tag.back() == '/';
    // The slash goes before the attributes are read, or it would be taken for a malformed one.
    if (empty) tag.pop_back();
    XmlElement element;
    size_t p = 0;
    while (p < tag.size() && is_name_char(tag[p])) ++p;
    element.name = tag.substr(0, p);
    if (element.name.empty() || (open.empty() && had_root)) {
      problem = "bad or second root tag <" + tag + ">";
      return false;
    }
    while (p < tag.size()) {
      while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
      if (p >= tag.size()) break;
      const size_t name_start = p;
      while (p < tag.size() && is_name_char(tag[p])) ++p;
      const std::string name = tag.substr(name_start, p - name_start);
      // The length test comes first so that tag[p] and tag[p + 1] exist. With p on the equals
      // sign, the value starts at p + 2.
      if (name.empty() || p + 1 >= tag.size() || tag[p] != '=' || tag[p + 1] != '"') {
        problem = "bad attribute in <" + element.name + ">";
        return false;
      }
      const size_t close = tag.find('"', p + 2);
      if (close == std::string::npos || element.attributes.count(name) != 0) {
        problem = "bad attribute " + name + " in <" + element.name + ">";
        return false;
      }
      const std::string value = tag.substr(p + 2, close - p - 2);
      if (!entities_ok(value) || value.find('<') != std::string::npos) {
        problem = "bad attribute value of " + name;
        return false;
      }
      element.attributes[name] = value;
      p = close + 1;
    }
    had_root = true;
    elements.push_back(element);
    // An element such as <b/> is recorded but never stacked, since no closing tag will follow.
    if (!empty) open.push_back(element.name);
  }
  if (!open.empty()) {
    problem = "<" + open.back() + "> is never closed";
    return false;
  }
  // Text without any element, such as an empty string, fails here.
  return had_root;
}

}  // namespace mg
