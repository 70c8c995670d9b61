#include "missionkit/picture/map_labels.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "missionkit/picture/svg_text.h"

namespace mg {

namespace kit {

namespace {

// Room for the white outline drawn behind text.
constexpr double kHaloRoom = 1.5;

// The boxes taken so far, in buckets of the area, so a test looks only at
// what is near.
class Occupancy {
 public:
  explicit Occupancy(const Box& area)
      : area_(area),
        columns_(std::max(1, static_cast<int>(std::ceil((area.right - area.left) / kBucket)))),
        rows_(std::max(1, static_cast<int>(std::ceil((area.bottom - area.top) / kBucket)))),
        buckets_(static_cast<size_t>(columns_) * rows_) {}

  void take(const Box& box) {
    const size_t index = boxes_.size();
    boxes_.push_back(box);
    for_buckets(box, [&](std::vector<size_t>& bucket) { bucket.push_back(index); });
  }

  bool free(const Box& box) {
    bool clear = true;
    for_buckets(box, [&](std::vector<size_t>& bucket) {
      for (size_t index : bucket) clear = clear && !boxes_[index].overlaps(box);
    });
    return clear;
  }

 private:
  static constexpr double kBucket = 32;

  int clamp_index(double value, double origin, int count) const {
    return std::clamp(static_cast<int>(std::floor((value - origin) / kBucket)), 0, count - 1);
  }

  template <typename Visit>
  void for_buckets(const Box& box, Visit visit) {
    const int first_column = clamp_index(box.left, area_.left, columns_);
    const int last_column = clamp_index(box.right, area_.left, columns_);
    const int first_row = clamp_index(box.top, area_.top, rows_);
    const int last_row = clamp_index(box.bottom, area_.top, rows_);
    for (int row = first_row; row <= last_row; ++row) {
      for (int column = first_column; column <= last_column; ++column) {
        visit(buckets_[static_cast<size_t>(row) * columns_ + column]);
      }
    }
  }

  Box area_;
  int columns_, rows_;
  std::vector<Box> boxes_;
  std::vector<std::vector<size_t>> buckets_;
};

// How far from what it names each kind of label may be placed.
struct Reach {
  double gap;     // the first ring's distance
  double step;    // between rings
  int rings;      // how many
  bool leader;    // a line back to what it names once it is farther than the second ring
  bool may_drop;  // left out when no ring has room
};

Reach reach_of(LabelKind kind) {
  switch (kind) {
    case LabelKind::kMission:
    case LabelKind::kHomeBase:
      return {3, 8, 64, true, false};
    case LabelKind::kRange:
      return {2, 6, 5, false, true};
    case LabelKind::kTileCode:
      break;
  }
  return {0.5, 3, 4, false, true};
}

// Directions as (dx, dy): to the right first, or above first.
constexpr int kRightFirst[8][2] = {{1, 0},   {-1, 0}, {1, -1}, {1, 1},
                                   {-1, -1}, {-1, 1}, {0, -1}, {0, 1}};
constexpr int kAboveFirst[8][2] = {{0, -1}, {1, -1}, {-1, -1}, {1, 0},
                                   {-1, 0}, {0, 1},  {1, 1},   {-1, 1}};

// A box of the size beside `names` in the direction at the distance, moved
// inside the area where it would stick out.
Box candidate(const Box& names, int dx, int dy, double distance, double width, double height,
              const Box& area) {
  const double along = (dx != 0 && dy != 0) ? distance * 0.7 : distance;
  double left = dx > 0   ? names.right + along
                : dx < 0 ? names.left - along - width
                         : names.centre_x() - width / 2;
  double top = dy > 0   ? names.bottom + along
               : dy < 0 ? names.top - along - height
                        : names.centre_y() - height / 2;
  left = std::clamp(left, area.left, std::max(area.left, area.right - width));
  top = std::clamp(top, area.top, std::max(area.top, area.bottom - height));
  return {left, top, left + width, top + height};
}

std::optional<PlacedLabel> place(const MapLabel& label, double width, double height,
                                 const Box& area, Occupancy& taken) {
  const Reach reach = reach_of(label.kind);
  const auto& directions = label.prefer_above ? kAboveFirst : kRightFirst;
  for (int ring = 0; ring < reach.rings; ++ring) {
    const double distance = reach.gap + ring * reach.step;
    for (const auto& direction : directions) {
      const Box box =
          candidate(label.names, direction[0], direction[1], distance, width, height, area);
      if (box.inside(area) && taken.free(box)) {
        return PlacedLabel{&label, box, direction[0], ring >= 2 && reach.leader};
      }
    }
  }
  if (reach.may_drop) return std::nullopt;
  // Nowhere free: the first choice, over whatever is there.
  const Box first =
      candidate(label.names, directions[0][0], directions[0][1], reach.gap, width, height, area);
  return PlacedLabel{&label, first, directions[0][0], false};
}

// The text drawn against the side of its box that faces what it names: the
// box allows for the widest font, and the text should not drift away.
std::string text_of(const PlacedLabel& placed) {
  const MapLabel& label = *placed.label;
  const Box& box = placed.box;
  const double x = placed.side > 0   ? box.left + kHaloRoom
                   : placed.side < 0 ? box.right - kHaloRoom
                                     : box.centre_x();
  const double y = box.top + kHaloRoom + kTextAscent * label.font_size;
  std::string style = "font-size:" + px(label.font_size) + "px;";
  if (placed.side <= 0) style += placed.side < 0 ? "text-anchor:end;" : "text-anchor:middle;";
  if (label.bold) style += "font-weight:bold;";
  // Text takes its colour darkened where needed to read on its halo.
  if (label.parts.size() == 1) style += "fill:" + readable_on_white(label.parts[0].colour) + ";";
  std::string out = "<text";
  if (!label.id.empty()) out += " id=\"" + label.id + "\"";
  out += " class=\"label";
  if (!label.css_class.empty()) out += " " + label.css_class;
  out += "\" x=\"" + px(x) + "\" y=\"" + px(y) + "\" style=\"" + style + kHalo + "\">";
  if (!label.tooltip.empty()) {
    out = "<g class=\"tip\"><title>" + xml_escape(label.tooltip) + "</title>" + out;
  }
  const std::string end = label.tooltip.empty() ? "</text>\n" : "</text></g>\n";
  if (label.parts.size() == 1) return out + xml_escape(label.parts[0].text) + end;
  // The runs follow one another without white space between the elements, so
  // the spaces inside them are the only ones drawn.
  for (const LabelPart& part : label.parts) {
    out += "<tspan fill=\"" + readable_on_white(part.colour) + "\">" + xml_escape(part.text) +
           "</tspan>";
  }
  return out + end;
}

// From the edge of what the label names to the nearest point of the label.
std::string leader_of(const Box& names, const Box& box) {
  const double to_x = std::clamp(names.centre_x(), box.left, box.right);
  const double to_y = std::clamp(names.centre_y(), box.top, box.bottom);
  const double from_x = std::clamp(box.centre_x(), names.left, names.right);
  const double from_y = std::clamp(box.centre_y(), names.top, names.bottom);
  return "<path class=\"leader\" d=\"M" + px(from_x) + "," + px(from_y) + "L" + px(to_x) + "," +
         px(to_y) + "\" stroke=\"#333\" stroke-width=\"1\" fill=\"none\"/>\n";
}

}  // namespace

Box circle_box(double x, double y, double radius, double stroke_width) {
  const double reach = radius + stroke_width / 2;
  return {x - reach, y - reach, x + reach, y + reach};
}

std::vector<PlacedLabel> MapLabels::placements() const {
  Occupancy taken(area_);
  for (const Box& marker : markers_) taken.take(marker);
  std::vector<const MapLabel*> order;
  for (const MapLabel& label : labels_) order.push_back(&label);
  std::stable_sort(order.begin(), order.end(),
                   [](const MapLabel* a, const MapLabel* b) { return a->kind < b->kind; });
  std::vector<PlacedLabel> placed;
  for (const MapLabel* label : order) {
    double width = 0;
    for (const LabelPart& part : label->parts) {
      width += text_width(part.text, label->font_size, label->bold);
    }
    width += 2 * kHaloRoom;
    const double height = (kTextAscent + kTextDescent) * label->font_size + 2 * kHaloRoom;
    const std::optional<PlacedLabel> place_found = place(*label, width, height, area_, taken);
    if (!place_found) continue;
    taken.take(place_found->box);
    placed.push_back(*place_found);
  }
  return placed;
}

std::string MapLabels::layer() const {
  std::string leaders, texts;
  for (const PlacedLabel& placed : placements()) {
    if (placed.far) leaders += leader_of(placed.label->names, placed.box);
    texts += text_of(placed);
  }
  return "<g id=\"labels\">\n" + leaders + texts + "</g>\n";
}

}  // namespace kit

}  // namespace mg
