// The survey's report: a few short tables for people, surprises first, and
// the same facts whole as one JSON object for scripts.
#include <algorithm>
#include <cstdio>

#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "missionkit/survey/survey.h"

namespace mg {

namespace kit {

namespace {

// Caps the text table only: with 20 such sites it shows 12 and a line for the other 8, while the
// JSON has no cap.
constexpr size_t kNeverRows = 12;
// Together with kMostRows this sets where the list of chosen sites splits. The split needs more
// than 5 + 3 sites, so no site can appear in both tables.
constexpr size_t kLeastRows = 5;
constexpr size_t kMostRows = 3;

// Columns padded to their widest cell: numbers to the right, text to the left.
class Table {
 public:
  // The header is stored as row 0, so it counts towards the column widths and is aligned like the
  // cells below it.
  explicit Table(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
  void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  // Columns from this one on are text.
  void text_from(size_t column) { text_from_ = column; }

  // Takes two passes, because no row can be padded before the widest cell of each column is known.
  // Rows may differ in length. Widths are counted in bytes, and the table itself is left as it
  // was.
  std::string take() const {
    std::vector<size_t> width;
    for (const auto& row : rows_) {
      width.resize(std::max(width.size(), row.size()));
      for (size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    }
    std::string out;
    for (const auto& row : rows_) {
      std::string line = " ";
      for (size_t c = 0; c < row.size(); ++c) {
        // Cannot underflow: the first pass made width[c] at least the size of this cell.
        const std::string pad(width[c] - row[c].size(), ' ');
        // Text in a row's last column gets no padding, so lines do not end in blanks. In a column
        // 5 wide, the number 42 becomes three blanks and 42, while the text "ab" is followed by
        // three blanks if another cell comes after it.
        line += "  " + (c >= text_from_ ? row[c] + (c + 1 < row.size() ? pad : "") : pad + row[c]);
      }
      out += line + "\n";
    }
    return out;
  }

 private:
  std::vector<std::vector<std::string>> rows_;
  // Beyond the last column of the tables built here, so every column is taken as a number until
  // text_from is called.
  size_t text_from_ = 1000;
};

// The result is cut at 63 characters if a value needs more.
std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A dash stands for a share of nothing, which also avoids the division by zero. 1 of 3 gives
// 33.3%.
std::string percent(uint64_t part, uint64_t whole) {
  return whole == 0
             ? "-"
             : fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) + "%";
}

// The console bytes on one line: the closing line end dropped, other
// control bytes escaped.
std::string message_line(const std::string& message) {
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return printable(text);
}

// In this mode the survey counts campaign objectives and list entries instead of a mission's three
// targets, so headings, columns and JSON keys all branch on it.
bool is_new_campaign(const SurveyReport& report) {
  return report.result.request.mode == kModeNewCampaign;
}

// Zero for a world that did not load, so loops bounded by it never index the site table.
int16_t site_count(const SurveyReport& report) {
  return report.world.loads ? report.world.state.sites.count : 0;
}

// The first three cells of both site tables, in the order of their "site", "code" and "group"
// headings. The site number must be below site_count.
std::vector<std::string> site_cells(const SurveyReport& report, int16_t s) {
  const Site& site = report.world.state.sites[s];
  return {std::to_string(s), std::to_string(site.stmp), std::to_string(site.group)};
}

// Call it only when d.runs is above zero: an empty distribution would read as zeros reached by
// seed 0.
std::string distribution_line(const Distribution& d, int decimals) {
  return "mean " + fixed(d.mean(), decimals) + ", median " + std::to_string(d.median) +
         ", 99th percentile " + std::to_string(d.p99) + ", most " + std::to_string(d.max) +
         " (seed " + std::to_string(d.max_seed) + ")";
}

std::string header(const SurveyReport& report) {
  const SurveyResult& r = report.result;
  // This is the request as the result holds it, so q.jobs is the number of threads used even when
  // 0 was asked for.
  const SurveyRequest& q = r.request;
  std::string out = "survey of world " + q.world + " in " + report.dir + ": mode " +
                    std::to_string(q.mode) + " (" + mode_note(q.mode) + ")";
  if (q.campaign) out += ", campaign " + *q.campaign;
  out += ", seeds " + std::to_string(q.first_seed) + " to " + std::to_string(q.last_seed) + "\n";
  out += std::to_string(r.seeds_run) + " runs on " + std::to_string(q.jobs) + " threads in " +
         fixed(r.seconds, 2) + " s";
  // The rate is left out when no time was measured, as it would divide by zero. 1000 runs in 4
  // seconds give 250 runs a second.
  if (r.seconds > 0) out += " (" + fixed(r.seeds_run / r.seconds, 0) + " runs a second)";
  out += "\n";
  if (r.stopped) {
    out += "INTERRUPTED: " + std::to_string(r.seeds_run) + " of " + std::to_string(r.seeds_asked) +
           " seeds run; the figures below are of those\n";
  }
  return out;
}

// Shares are of the seeds run, not of those asked for: 300 missions in a survey stopped after 1000
// seeds are 30.0%, however many seeds were left.
std::string outcomes(const SurveyReport& report) {
  const SurveyResult& r = report.result;
  std::string out = "\noutcomes: " + std::to_string(r.missions) +
                    (is_new_campaign(report) ? " campaigns created" : " missions") + " (" +
                    percent(r.missions, r.seeds_run) + ")";
  if (!is_new_campaign(report)) out += ", " + std::to_string(r.no_missions) + " without a mission";
  out += ", " + std::to_string(r.errors) + " errors\n";
  if (!r.messages.empty()) {
    out += "\nerrors, by message:\n";
    Table table({"seeds", "first seed", "exit", "message"});
    table.text_from(3);
    // The tallies arrive sorted by frequency and then by first seed, so they are printed as they
    // come.
    for (const MessageTally& m : r.messages) {
      table.row({std::to_string(m.count), std::to_string(m.first_seed), std::to_string(m.exit_code),
                 message_line(m.message)});
    }
    out += table.take();
  }
  if (r.draws.runs > 0) out += "\ndraws per run:  " + distribution_line(r.draws, 1) + "\n";
  // Only completed free missions feed this distribution, so the line is absent for the other
  // modes.
  if (r.passes.runs > 0) out += "passes per run: " + distribution_line(r.passes, 2) + "\n";
  return out;
}

// The counts of the sites chosen, their name last.
Table tally_table(const SurveyReport& report) {
  Table table(is_new_campaign(report) ? std::vector<std::string>{"site", "code", "group",
                                                                 "objective", "in lists", "name"}
                                      : std::vector<std::string>{"site", "code", "group", "primary",
                                                                 "secondary", "tertiary", "name"});
  // The index of the "name" column, which must move whenever a count column is added to or taken
  // from the headings above.
  table.text_from(is_new_campaign(report) ? 5 : 6);
  return table;
}

// The cells must follow the headings of tally_table in number and order, in both modes.
std::vector<std::string> tally_row(const SurveyReport& report, int16_t s) {
  std::vector<std::string> cells = site_cells(report, s);
  const SiteTally& t = report.result.sites[s];
  if (is_new_campaign(report)) {
    cells.insert(cells.end(), {std::to_string(t.as_objective), std::to_string(t.in_lists)});
  } else {
    for (uint32_t count : t.as_target) cells.push_back(std::to_string(count));
  }
  cells.push_back(site_name(report.world.state.sites[s]));
  return cells;
}

// Sorts the sites into those never chosen and those chosen, both in site order at first. The
// stable sorts below keep that order among equals, so the same result gives the same report.
std::string site_tables(const SurveyReport& report) {
  const SurveyResult& r = report.result;
  std::vector<int16_t> never, chosen;
  for (int16_t s = 0; s < site_count(report); ++s) {
    (never_chosen(report, s) ? never : chosen).push_back(s);
  }
  std::string out;
  if (!never.empty()) {
    // Those with a known reason first: they are what an author can fix.
    std::stable_sort(never.begin(), never.end(), [&](int16_t a, int16_t b) {
      // True only when a has a reason and b has none. Two sites alike in this compare as equal and
      // stay in site order.
      return has_known_reason(report, a) && !has_known_reason(report, b);
    });
    out += "\nsites no seed chose: " + std::to_string(never.size()) + " of " +
           std::to_string(site_count(report)) + "\n";
    Table table({"site", "code", "group", "name", "why"});
    table.text_from(3);
    for (size_t i = 0; i < never.size() && i < kNeverRows; ++i) {
      std::vector<std::string> cells = site_cells(report, never[i]);
      cells.insert(cells.end(), {site_name(report.world.state.sites[never[i]]),
                                 never_chosen_because(report, never[i])});
      table.row(cells);
    }
    out += table.take();
    if (never.size() > kNeverRows) {
      out +=
          "  ... and " + std::to_string(never.size() - kNeverRows) + " more (--json lists all)\n";
    }
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&](int16_t a, int16_t b) { return r.sites[a].total() < r.sites[b].total(); });
  // With 8 chosen sites one table shows them all. With 9 the first table has the 5 least chosen
  // and the second the 3 most chosen, and the one between is not shown.
  const bool split = chosen.size() > kLeastRows + kMostRows;
  if (!chosen.empty()) {
    out += split ? "\nsites chosen least often:\n" : "\nsites chosen, least often first:\n";
    Table table = tally_table(report);
    for (size_t i = 0; i < chosen.size() && (!split || i < kLeastRows); ++i) {
      table.row(tally_row(report, chosen[i]));
    }
    out += table.take();
  }
  if (split) {
    out += "sites chosen most often:\n";
    Table table = tally_table(report);
    // Reads the ascending list from its end, so the most chosen site comes first. The index cannot
    // underflow, as a split list holds at least 9 sites.
    for (size_t i = 0; i < kMostRows; ++i)
      table.row(tally_row(report, chosen[chosen.size() - 1 - i]));
    out += table.take();
  }
  return out;
}

// Gives an empty string for a world that did not load or has no ranges, so the caller can append
// it unchecked.
std::string range_table(const SurveyReport& report) {
  const SurveyResult& r = report.result;
  const int16_t count = report.world.loads ? report.world.state.ranges.count : 0;
  if (count == 0) return {};
  std::vector<int16_t> ranges;
  for (int16_t k = 0; k < count; ++k) ranges.push_back(k);
  // Ascending, so ranges that got nothing come first; ties stay in range order.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [&](int16_t a, int16_t b) { return r.range_missions[a] < r.range_missions[b]; });
  std::string out = is_new_campaign(report) ? "\nranges, by campaigns created in them:\n"
                                            : "\nranges, by missions flown from their home base:\n";
  Table table({"range", is_new_campaign(report) ? "campaigns" : "missions", "share"});
  for (int16_t k : ranges) {
    table.row({std::to_string(k), std::to_string(r.range_missions[k]),
               percent(r.range_missions[k], r.missions)});
  }
  return out + table.take();
}

// The mean is not written: a script gets it as total divided by runs, after checking that runs is
// not zero.
Node distribution_node(const Distribution& d) {
  Node node = Node::object();
  node.add("runs", Node::integer(d.runs));
  node.add("total", Node::integer(static_cast<int64_t>(d.total)));
  node.add("median", Node::integer(static_cast<int64_t>(d.median)));
  node.add("p99", Node::integer(static_cast<int64_t>(d.p99)));
  node.add("max", Node::integer(static_cast<int64_t>(d.max)));
  node.add("max_seed", Node::integer(d.max_seed));
  return node;
}

}  // namespace

// The total includes list entries, so in the new campaign mode a site that was listed but never
// the objective counts as chosen.
bool never_chosen(const SurveyReport& report, int16_t s) {
  return report.result.sites[s].total() == 0;
}

// The list of reasons may be shorter than the site table; a site past its end has no known reason,
// just like one with an empty text. A negative number becomes a huge index and also gives false.
bool has_known_reason(const SurveyReport& report, int16_t s) {
  const size_t i = static_cast<size_t>(s);
  return i < report.reasons.size() && !report.reasons[i].empty();
}

// The fallback sentence is for people. The JSON leaves its key out instead, so scripts can tell a
// known reason from none.
std::string never_chosen_because(const SurveyReport& report, int16_t s) {
  if (has_known_reason(report, s)) return report.reasons[static_cast<size_t>(s)];
  return "none known: some run can choose it, but none of these seeds did";
}

// Without a single mission or new campaign the site and range tables would hold nothing but zeros,
// so the report ends after the outcomes, with a note where one cause is known.
std::string survey_text(const SurveyReport& report) {
  const SurveyResult& r = report.result;
  std::string out = header(report) + outcomes(report);
  // A world the mode cannot run on says so in its one message.
  if (r.missions == 0) {
    const int16_t mode = r.request.mode;
    // The note needs runs that completed without a mission, a campaign mode other than the two
    // excluded here, and a campaign with an objective. has_campaign is tested before the campaign
    // is read.
    if (r.no_missions > 0 && is_campaign_mode(mode) && mode != kModeCampaign &&
        mode != kModeCampaignObjective && report.world.has_campaign &&
        report.world.campaign.objective.site_index >= 0) {
      out += "\nno mission: mode " + std::to_string(mode) +
             " makes one only once the campaign's objective is destroyed, and it stands\n";
    }
    return out;
  }
  return out + site_tables(report) + range_table(report);
}

// Writes raw counts without row limits or percentages. Each reference that add or push returns is
// filled before its parent gets another child, so nothing here relies on one outliving a later
// insertion.
Node survey_json(const SurveyReport& report) {
  const SurveyResult& r = report.result;
  const SurveyRequest& q = r.request;
  Node root = Node::object();
  root.add("directory", Node::string(report.dir));
  root.add("world", Node::string(q.world));
  root.add("mode", Node::integer(q.mode));
  root.add("mode_name", Node::string(mode_note(q.mode)));
  if (q.campaign) root.add("campaign", Node::string(*q.campaign));
  root.add("first_seed", Node::integer(q.first_seed));
  root.add("last_seed", Node::integer(q.last_seed));
  root.add("threads", Node::integer(q.jobs));
  // Adding 0.5 before the cast, which truncates, rounds to the nearest millisecond: 1.2346 s gives
  // 1235.
  root.add("milliseconds", Node::integer(static_cast<int64_t>(r.seconds * 1000 + 0.5)));
  root.add("seeds_asked", Node::integer(r.seeds_asked));
  root.add("seeds_run", Node::integer(r.seeds_run));
  root.add("stopped", Node::boolean(r.stopped));
  Node& outcome = root.add("outcomes", Node::object());
  outcome.add("missions", Node::integer(r.missions));
  outcome.add("no_missions", Node::integer(r.no_missions));
  outcome.add("errors", Node::integer(r.errors));
  // One entry per distinct message, while "errors" inside "outcomes" is the number of failed
  // seeds.
  Node& errors = root.add("errors", Node::array());
  for (const MessageTally& m : r.messages) {
    Node& error = errors.push(Node::object());
    // The message is passed on as stored, with its closing line end, unlike in the text table.
    error.add("message", Node::string(m.message));
    error.add("exit_code", Node::integer(m.exit_code));
    error.add("key_wait", Node::boolean(m.key_wait));
    error.add("seeds", Node::integer(m.count));
    error.add("first_seed", Node::integer(m.first_seed));
  }
  // Both distributions are written even when empty; "runs" is then 0 and the other figures mean
  // nothing.
  root.add("draws", distribution_node(r.draws));
  root.add("passes", distribution_node(r.passes));
  Node& sites = root.add("sites", Node::array());
  for (int16_t s = 0; s < site_count(report); ++s) {
    const Site& site = report.world.state.sites[s];
    const SiteTally& t = r.sites[s];
    Node& node = sites.push(Node::object());
    node.add("site", Node::integer(s));
    node.add("name", Node::string(site_name(site)));
    node.add("stmp", Node::integer(site.stmp));
    node.add("group", Node::integer(site.group));
    // The count keys depend on the mode, so a script must look at "mode" before it reads them.
    if (is_new_campaign(report)) {
      node.add("objective", Node::integer(t.as_objective));
      node.add("in_lists", Node::integer(t.in_lists));
    } else {
      node.add("primary", Node::integer(t.as_target[0]));
      node.add("secondary", Node::integer(t.as_target[1]));
      node.add("tertiary", Node::integer(t.as_target[2]));
    }
    if (has_known_reason(report, s)) {
      node.add("never_chosen_because", Node::string(report.reasons[static_cast<size_t>(s)]));
    }
  }
  Node& ranges = root.add("ranges", Node::array());
  // Whether the world loaded is tested ahead of the count, so a failed load gives an empty array.
  for (int16_t k = 0; report.world.loads && k < report.world.state.ranges.count; ++k) {
    Node& node = ranges.push(Node::object());
    node.add("range", Node::integer(k));
    // In the new campaign mode this number counts the campaigns created in the range, though the
    // key stays "missions".
    node.add("missions", Node::integer(r.range_missions[k]));
  }
  return root;
}

}  // namespace kit

}  // namespace mg
