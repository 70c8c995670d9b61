// The text on the map: every label is placed where it overlaps no marker and
// no other label, inside the map, as near to what it names as room allows.
#pragma once

#include <string>
#include <vector>

namespace mg {

namespace kit {

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;

  // Boxes that only touch do not overlap.
  bool overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool inside(const Box& area) const {
    return left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom;
  }
  Box grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
  double centre_x() const { return (left + right) / 2; }
  double centre_y() const { return (top + bottom) / 2; }
};

// The box of a circle drawn with a stroke of the width.
Box circle_box(double x, double y, double radius, double stroke_width);

// One run of a label's text in its own colour.
struct LabelPart {
  std::string text;
  std::string colour;
};

// Who comes first to a place, and how far a label may go from what it names.
enum class LabelKind {
  kMission,   // targets, takeoff and landing: may go far, with a leader line
  kHomeBase,  // may go far, with a leader line
  kRange,     // near its range's top row, or nowhere
  kTileCode,  // beside its cluster, or nowhere: the cluster's colour still tells its group
};

struct MapLabel {
  LabelKind kind = LabelKind::kMission;
  Box names;                     // the marker or cells the label is for
  std::vector<LabelPart> parts;  // drawn one after another on one line
  double font_size = 12;
  bool bold = false;
  std::string id;             // the text element's id, or none
  std::string css_class;      // added to "label"
  bool prefer_above = false;  // first choice above what it names, else to its right
  std::string tooltip = {};   // shown on hover, or none
};

// Where a label went: its box (the text's, with room for its outline), the
// side of what it names it went to (-1 left, 0 above or below, 1 right), and
// whether it is far enough to need a leader line.
struct PlacedLabel {
  const MapLabel* label = nullptr;
  Box box;
  int side = 1;
  bool far = false;
};

class MapLabels {
 public:
  // The area labels must stay inside, in pixels.
  explicit MapLabels(const Box& area) : area_(area) {}

  // Something drawn that no label may cover.
  void add_marker(const Box& box) { markers_.push_back(box); }

  void add(MapLabel label) { labels_.push_back(std::move(label)); }

  // Every label that found a place, in the order they were placed: mission
  // labels first and tile codes last, in the order added within a kind.
  std::vector<PlacedLabel> placements() const;

  // The group of the placed labels, with leader lines from those that had to
  // move away.
  std::string layer() const;

 private:
  Box area_;
  std::vector<Box> markers_;
  std::vector<MapLabel> labels_;
};

}  // namespace kit

}  // namespace mg
