// missionkit report DIR WORLD [-o FILE.html] [--seeds A-B] [--missions
// S,S,...]: the world at a glance, as one HTML file that needs nothing
// else: the verdicts of check, each mode's survey with its heat map and
// tables, a few missions drawn and explained, and the world's map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/node_tree.h"
#include "missionkit/survey/survey.h"

namespace mg {

namespace kit {

// The pieces of the page (report_html.cc).

// An SVG picture as a part of the page: without its XML declaration.
std::string inline_svg(const std::string& svg);
// The objects of an array node as a table that sorts on a click of a
// header, and filters from a text box above it when it is long; its columns
// are the keys of the objects, in the order they first appear, in words.
// No rows: the one word "none".
std::string sortable_table(const std::string& id, const Node& rows);
// How often each value came up, as a small bar chart; a sentence when
// every value is the same or there is none.
std::string histogram_svg(const std::string& title, const std::vector<uint64_t>& values);
// The page around the body, with its styles and its script, a list of its
// sections first; the layers its pictures draw alike are drawn once, and
// each picture refers to them.
std::string html_page(const std::string& title, const std::string& body);

// The CRC-32 of the bytes, as zip and PNG compute it.
uint32_t crc32(const std::string& bytes);

// A survey's tables of sites, ranges and the sites no seed chose, as a mode's
// section shows them, their ids starting with id.
std::string survey_tables(const std::string& id, const SurveyReport& report);
// The script that makes every table.sortable of the page sort and filter.
std::string table_script();

Result<int> run_report(const Arguments& arguments);

}  // namespace kit

}  // namespace mg
