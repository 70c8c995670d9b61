/*
 * Turns the balance_file section of the YAML into the bytes of the file, taken whole from
 * file_text or put together from the periods and the text after each number. Either way the bytes
 * are parsed again and the result is compared with the stated periods. Errors are recorded in the
 * reader while a BalanceText is still returned, so in.failed() tells whether it can be used.
 */
#include <algorithm>

#include "campaign/balance_file.h"
#include "missionkit/worldtext/balance_lines.h"
#include "missionkit/worldtext/world_yaml_sections.h"
#include "missionkit/worldtext/yaml_fields.h"

namespace mg {

namespace kit {

BalanceText read_balance(YamlReader& in, int node) {
  const std::string what = "balance_file";
  const YamlMapping fields = in.mapping(node, {"periods", "kept_as_is"}, what);
  int16_t periods[kListCount] = {};
  const int periods_node = in.required(fields, node, "periods", what);
  if (periods_node >= 0) {
    const std::vector<int> items = exact_list(in, fields, "periods", kListCount, what);
    for (size_t i = 0; i < items.size(); ++i) {
      periods[i] =
          static_cast<int16_t>(in.number(items[i], 1, kInt16High, at_index(what + ".periods", i)));
    }
  }
  // A line that is given no text keeps an empty entry here and becomes just its number and CR LF.
  std::vector<std::string> after(kListCount);
  std::string trailing;
  BalanceText balance;
  const std::string kept_what = what + ".kept_as_is";
  const int kept_node = fields.get("kept_as_is");
  const YamlMapping kept =
      kept_node < 0
          ? YamlMapping()
          : in.mapping(kept_node, {"text_after_numbers", "trailing_text", "file_text"}, kept_what);
  if (const int text = kept.get("file_text"); text >= 0) {
    for (const char* other : {"text_after_numbers", "trailing_text"}) {
      if (kept.has(other))
        in.fail(kept.get(other),
                kept_what + "." + other + " is part of file_text; give one or the other");
    }
    balance.bytes = in.byte_text(text, kept_what + ".file_text");
  } else {
    const std::vector<int> texts =
        exact_list(in, kept, "text_after_numbers", kListCount, kept_what);
    for (size_t i = 0; i < texts.size(); ++i) {
      after[i] = in.byte_text(texts[i], at_index(kept_what + ".text_after_numbers", i));
      if (!in.failed() && after[i].find('\r') != std::string::npos) {
        in.fail(texts[i], at_index(kept_what + ".text_after_numbers", i) +
                              " holds a CR, which would end its line");
      }
    }
    if (const int tail = kept.get("trailing_text"); tail >= 0) {
      trailing = in.byte_text(tail, kept_what + ".trailing_text");
    }
    balance.bytes = plain_balance_bytes(periods, after, trailing);
  }
  int16_t read[kListCount] = {};
  // The text can change a number even when both were given properly: period 3 followed by the text
  // "0" makes the line "30". Bytes that parse_balance_file rejects are not compared here.
  if (!in.failed() && periods_node >= 0 && parse_balance_file(balance.bytes, read).ok() &&
      !std::equal(std::begin(read), std::end(read), std::begin(periods))) {
    in.fail(
        periods_node,
        what + ".periods disagree with the text, which the generator reads as " + [&] {
          std::string list;
          for (int16_t p : read) list += (list.empty() ? "" : ", ") + std::to_string(p);
          return "[" + list + "]";
        }());
  }
  return balance;
}

}  // namespace kit

}  // namespace mg
