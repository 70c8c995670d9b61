/*
 * Reads a range file into a RangeSet and lays it out as a tree: totals first, then for each range
 * its cell counts, its overlaps with other ranges and its rows as column runs. Membership is asked
 * cell by cell through cell_in_range, so the figures show how the ranges are applied. Bad data
 * gives a root with the problem and no ranges, while a file that cannot be read gives a failure.
 */
#include "missionkit/decode/decoders.h"
#include "missionkit/kit/kit_files.h"
#include "world/range_file.h"

namespace mg {

namespace kit {

namespace {

// The column runs [first, last] of the range's cells in one row.
Node row_runs(int16_t r, int y, const RangeSet& ranges) {
  Node runs = Node::array();
  int start = -1;
  // x goes one past the last column, where in is false without asking about a cell, so a run that
  // reaches the map's edge is closed too. Cells 3, 4, 5 and 9 give [3, 5] and [9, 9].
  for (int x = 0; x <= kMapSide; ++x) {
    const bool in =
        x < kMapSide && cell_in_range(r, static_cast<int16_t>(x), static_cast<int16_t>(y), ranges);
    if (in && start < 0) start = x;
    if (!in && start >= 0) {
      Node& run = runs.push(Node::array());
      run.push(Node::integer(start));
      run.push(Node::integer(x - 1));
      start = -1;
    }
  }
  return runs;
}

Node range_node(int16_t r, const RangeSet& ranges) {
  const RangeRows& rows = ranges.rows[r];
  Node node = Node::object();
  node.add("range", Node::integer(r));
  node.add("first_row", Node::integer(rows.first));
  node.add("last_row", Node::integer(rows.last));
  node.add("row_count", Node::integer(ranges.row_counts[r]));
  int cells = 0;
  int first_range_cells = 0;
  // One bit per range number, so the numbers must stay below 32. Sharing cells with ranges 0 and 3
  // gives 1 + 8 = 9, which is listed as [0, 3].
  uint32_t shared_with = 0;
  Node row_list = Node::array();
  for (int y = rows.first; y <= rows.last; ++y) {
    for (int x = 0; x < kMapSide; ++x) {
      const int16_t cx = static_cast<int16_t>(x), cy = static_cast<int16_t>(y);
      if (!cell_in_range(r, cx, cy, ranges)) continue;
      ++cells;
      for (int16_t other = 0; other < ranges.count; ++other) {
        if (other != r && cell_in_range(other, cx, cy, ranges)) shared_with |= 1u << other;
      }
      // A shared cell counts in cells for each range that holds it, but here for one range only.
      // If range 0 has 10 cells and range 1 has 8, 3 of them shared, this gives 10 and 5.
      if (range_of_cell(cx, cy, ranges) == r) ++first_range_cells;
    }
    Node runs = row_runs(r, y, ranges);
    if (runs.items.empty()) continue;
    Node& row = row_list.push(Node::object());
    row.add("row", Node::integer(y));
    row.add("columns", std::move(runs));
  }
  node.add("cells", Node::integer(cells));
  node.add("first_range_cells",
           Node::integer(first_range_cells, "cells no lower-numbered range holds"));
  Node& overlaps = node.add("overlaps", Node::array());
  for (int other = 0; other < ranges.count; ++other) {
    if (shared_with & (1u << other)) overlaps.push(Node::integer(other));
  }
  node.add("rows", std::move(row_list));
  return node;
}

}  // namespace

Result<Node> decode_range_file(const std::string& path) {
  PathFiles files;
  RangeSet set;
  const Status status = read_range_file(files, path, set);
  if (!status.ok() && status.code() != Code::kBadData) {
    return work_failure(cannot_read(path, status.failure()));
  }
  Node root = file_root(path, "range file");
  if (status.code() == Code::kBadData) {
    add_problem(root, status.failure().message);
    return root;
  }
  root.add("range_count", Node::integer(set.count));
  int total_rows = 0;
  for (int r = 0; r < set.count; ++r) total_rows += set.row_counts[r];
  root.add("mask_rows", Node::integer(total_rows, "of at most " + std::to_string(kMaxMaskRows)));
  Node& ranges = root.add("ranges", Node::array());
  for (int16_t r = 0; r < set.count; ++r) ranges.push(range_node(r, set));
  return root;
}

}  // namespace kit

}  // namespace mg
