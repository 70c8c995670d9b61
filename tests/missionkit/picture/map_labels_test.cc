/*
 * Tests the placing of text labels on the map among markers and other labels. Each test gives a
 * MapLabels its markers and labels first and then asks for the placements or for the SVG layer.
 * Together they fix the priorities: a mission label gets a place even where there is no clear one,
 * while less important labels give way. A label pushed away from what it names is tied to it by a
 * leader line.
 */
#include "missionkit/picture/map_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mg {

namespace {

using kit::Box;
using kit::LabelKind;
using kit::MapLabel;
using kit::MapLabels;
using kit::PlacedLabel;

const Box kArea = {0, 0, 1024, 1024};

// The box the label names is built with the same radius 11 and stroke 3 as the markers in the
// tests, so label and marker agree on the edge the text has to clear.
MapLabel label(LabelKind kind, double x, double y, const std::string& text) {
  MapLabel made;
  made.kind = kind;
  made.names = kit::circle_box(x, y, 11, 3);
  made.parts = {{text, "#000"}};
  made.font_size = 13;
  made.bold = true;
  return made;
}

// A crowd of markers and the labels that name them.
struct Crowd {
  // Shown in failure messages to tell which crowd went wrong.
  const char* name;
  std::vector<std::pair<double, double>> points;
};

// Each crowd takes away room in its own way: markers on one spot, points whose surroundings lie
// partly outside the area, markers 4 apart that overlap since each reaches 12.5 from its centre,
// and a row where nothing fits above.
const Crowd kCrowds[] = {
    {"ten labels on one point", std::vector<std::pair<double, double>>(10, {512, 512})},
    {"the four corners", {{0, 0}, {1024, 0}, {0, 1024}, {1024, 1024}, {1023, 1}, {1, 1023}}},
    {"neighbouring cells",
     {{400, 400}, {404, 400}, {408, 400}, {400, 404}, {404, 404}, {402, 402}, {406, 398}}},
    {"a row along the top edge", {{10, 2}, {40, 2}, {70, 2}, {100, 2}, {130, 2}, {160, 2}}},
};

// Three labels compete for each point, but only the mission labels are counted, since others may
// be left out when room is short. Whatever is placed must lie inside the area and overlap nothing.
TEST(MapLabelsTest, EveryMissionLabelFindsAPlaceClearOfMarkersAndLabels) {
  for (const Crowd& crowd : kCrowds) {
    MapLabels labels(kArea);
    std::vector<Box> markers;
    int added = 0;
    for (const auto& [x, y] : crowd.points) {
      markers.push_back(kit::circle_box(x, y, 11, 3));
      labels.add_marker(markers.back());
      // The running number makes each text distinct, and added ends as the count of mission labels
      // expected.
      labels.add(
          label(LabelKind::kMission, x, y, "secondary and tertiary " + std::to_string(added++)));
      labels.add(label(LabelKind::kHomeBase, x, y, "base 1 (map point 9)"));
      labels.add(label(LabelKind::kTileCode, x, y, "77"));
    }
    const std::vector<PlacedLabel> placed = labels.placements();
    int mission_labels = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
      const Box& box = placed[i].box;
      mission_labels += placed[i].label->kind == LabelKind::kMission;
      EXPECT_TRUE(box.inside(kArea)) << crowd.name << ": label " << i;
      for (const Box& marker : markers) {
        EXPECT_FALSE(box.overlaps(marker)) << crowd.name << ": label " << i;
      }
      // Starting at i + 1 checks each pair once and never a label against itself.
      for (size_t j = i + 1; j < placed.size(); ++j) {
        EXPECT_FALSE(box.overlaps(placed[j].box)) << crowd.name << ": labels " << i << ", " << j;
      }
    }
    EXPECT_EQ(mission_labels, added) << crowd.name;
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed[0].label->kind, LabelKind::kMission) << "mission labels are placed first";
  }
}

TEST(MapLabelsTest, ALabelWithRoomStaysBesideWhatItNamesWithoutALeader) {
  MapLabels labels(kArea);
  labels.add_marker(kit::circle_box(500, 500, 11, 3));
  labels.add(label(LabelKind::kMission, 500, 500, "primary"));
  const std::vector<PlacedLabel> placed = labels.placements();
  ASSERT_EQ(placed.size(), 1u);
  // Side 1 is the place to the right, as the bounds on box.left below confirm.
  EXPECT_EQ(placed[0].side, 1);
  EXPECT_FALSE(placed[0].far);
  // Right of the marker's edge (500 + 11 + 3 / 2) by less than 6, on its row.
  const Box& box = placed[0].box;
  EXPECT_GE(box.left, 512.5);
  EXPECT_LT(box.left, 512.5 + 6);
  // The box has to straddle y = 500, the row of the marker's centre.
  EXPECT_LT(box.top, 500);
  EXPECT_GT(box.bottom, 500);
  EXPECT_EQ(labels.layer().find("class=\"leader\""), std::string::npos);
}

// The marker reaches 100 from the point, far beyond the 12.5 of the circle the label names, so the
// places right beside that circle are all covered.
TEST(MapLabelsTest, ALabelCrowdedOutOfItsNeighbourhoodGetsALeader) {
  MapLabels labels(kArea);
  labels.add_marker({400, 400, 600, 600});
  labels.add(label(LabelKind::kMission, 500, 500, "primary"));
  const std::vector<PlacedLabel> placed = labels.placements();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_TRUE(placed[0].far);
  EXPECT_NE(labels.layer().find("class=\"leader\""), std::string::npos);
}

// The marker fills the whole area, so no place is clear. The tile code and the range label are
// both dropped, and the mission label is placed although it must overlap the marker.
TEST(MapLabelsTest, TileCodesWithoutRoomAreLeftOutAndOthersAreNot) {
  MapLabels labels({0, 0, 100, 100});
  labels.add_marker({0, 0, 100, 100});
  labels.add(label(LabelKind::kTileCode, 50, 50, "77"));
  labels.add(label(LabelKind::kRange, 50, 50, "range 0"));
  labels.add(label(LabelKind::kMission, 50, 50, "primary"));
  const std::vector<PlacedLabel> placed = labels.placements();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].label->kind, LabelKind::kMission);
}

// White space between two tspan elements would be drawn as a space, so the runs have to touch. The
// spaces around "and" are part of that run's own text.
TEST(MapLabelsTest, RunsOfOneLabelAreWrittenWithoutSpaceBetweenThem) {
  MapLabels labels(kArea);
  MapLabel both = label(LabelKind::kMission, 300, 300, "");
  both.parts = {{"secondary", "#f70"}, {" and ", "#111"}, {"tertiary", "#fc0"}};
  labels.add(both);
  const std::string layer = labels.layer();
  EXPECT_NE(layer.find(">secondary</tspan><tspan fill=\"#111\"> and </tspan><tspan "
                       "fill=\"#fc0\">tertiary</tspan></text>"),
            std::string::npos)
      << layer;
}

}  // namespace

}  // namespace mg
