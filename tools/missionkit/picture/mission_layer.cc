// The last mission on the map: the route through the waypoints, the three
// targets and the takeoff and landing base, each marked and labelled.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "missionkit/picture/svg_layers.h"

namespace mg {

namespace kit {

namespace {

struct Role {
  const char* name;
  const char* colour;
  int radius;
};

constexpr Role kRoles[3] = {
    {"primary", "#d00000", 11}, {"secondary", "#ff7b00", 9}, {"tertiary", "#f2c200", 7}};
constexpr double kTargetStroke = 3;
constexpr double kBaseRadius = 13;
constexpr double kBaseStroke = 2;
constexpr const char* kBaseColour = "#111";
// The route's course as labels see it: boxes every few pixels, as wide as
// the line with room for its arrowhead.
constexpr double kRouteStep = 4;
constexpr double kRouteReach = 4;
// Rings of targets on neighbouring cells are pushed this far apart, in so
// many rounds (three rings settle in a few).
constexpr double kRingGap = 2;
constexpr int kRingRounds = 16;

int cell_of(const TargetSlot& slot) {
  return (slot.fine_x >> 12) * 256 + (slot.fine_y >> 12);
}

struct Point {
  double x = 0, y = 0;
};

Point target_point(const TargetSlot& slot) {
  return {fine_to_px(slot.fine_x), fine_to_px(slot.fine_y)};
}

// Where each target's ring is drawn: on its target, or, when the rings of
// targets on neighbouring cells would run into one another, pushed apart
// until each stands clear. Targets on one cell keep their rings on it,
// one inside the other.
std::array<Point, 3> ring_centres(const MissionFile& mission) {
  std::array<Point, 3> centre;
  for (int k = 0; k < 3; ++k) centre[k] = target_point(mission.target_slots[k]);
  // The first target of each cell stands for the cell, with its widest ring.
  int lead[3];
  for (int k = 0; k < 3; ++k) {
    lead[k] = k;
    for (int other = 0; other < k; ++other) {
      if (cell_of(mission.target_slots[other]) == cell_of(mission.target_slots[k])) {
        lead[k] = other;
        break;
      }
    }
  }
  for (int round = 0; round < kRingRounds; ++round) {
    for (int a = 0; a < 3; ++a) {
      for (int b = a + 1; b < 3; ++b) {
        if (lead[a] != a || lead[b] != b) continue;
        const double apart = kRoles[a].radius + kRoles[b].radius + kTargetStroke + kRingGap;
        double dx = centre[b].x - centre[a].x, dy = centre[b].y - centre[a].y;
        double distance = std::hypot(dx, dy);
        if (distance >= apart) continue;
        if (distance < 0.01) dx = 1, dy = 0, distance = 1;
        const double push = (apart - distance) / 2 / distance;
        centre[a] = {centre[a].x - dx * push, centre[a].y - dy * push};
        centre[b] = {centre[b].x + dx * push, centre[b].y + dy * push};
      }
    }
  }
  for (int k = 0; k < 3; ++k) centre[k] = centre[lead[k]];
  return centre;
}

std::string target_marker(const MissionFile& mission, int k, const Point& ring) {
  const TargetSlot& slot = mission.target_slots[k];
  const Point at = target_point(slot);
  const Role& role = kRoles[k];
  std::string out = "<g id=\"target-" + std::string(role.name) +
                    "\" class=\"marker\" data-site=\"" + std::to_string(slot.site_index) +
                    "\" data-cell-x=\"" + std::to_string(slot.fine_x >> 12) + "\" data-cell-y=\"" +
                    std::to_string(slot.fine_y >> 12) + "\">\n<circle cx=\"" + px(ring.x) +
                    "\" cy=\"" + px(ring.y) + "\" r=\"" + std::to_string(role.radius) +
                    "\" fill=\"none\" stroke=\"" + role.colour + "\" stroke-width=\"" +
                    px(kTargetStroke) + "\"/>\n";
  // A ring pushed off its target points back to it.
  if (std::hypot(ring.x - at.x, ring.y - at.y) > 0.5) {
    out += "<line class=\"ring-leader\" x1=\"" + px(at.x) + "\" y1=\"" + px(at.y) + "\" x2=\"" +
           px(ring.x) + "\" y2=\"" + px(ring.y) + "\" stroke=\"" + role.colour +
           "\" stroke-width=\"1.5\"/>\n";
  }
  return out + "<circle cx=\"" + px(at.x) + "\" cy=\"" + px(at.y) + "\" r=\"2.5\" fill=\"" +
         role.colour + "\"/>\n</g>\n";
}

// "primary", "secondary and tertiary", "primary, secondary and tertiary", each
// role in its colour.
std::vector<LabelPart> role_list(const std::vector<int>& roles) {
  std::vector<LabelPart> parts;
  for (size_t i = 0; i < roles.size(); ++i) {
    if (i > 0) parts.push_back({i + 1 == roles.size() ? " and " : ", ", kBaseColour});
    parts.push_back({kRoles[roles[i]].name, kRoles[roles[i]].colour});
  }
  return parts;
}

// Targets on one cell are one place to the pilot: one label names them all.
void label_targets(const MissionFile& mission, const std::array<Point, 3>& rings,
                   MapLabels& labels) {
  bool labelled[3] = {};
  for (int k = 0; k < 3; ++k) {
    if (labelled[k]) continue;
    std::vector<int> roles;
    Box around{1e9, 1e9, -1e9, -1e9};
    for (int other = k; other < 3; ++other) {
      if (cell_of(mission.target_slots[other]) != cell_of(mission.target_slots[k])) continue;
      labelled[other] = true;
      roles.push_back(other);
      const Box box =
          circle_box(rings[other].x, rings[other].y, kRoles[other].radius, kTargetStroke);
      around = {std::min(around.left, box.left), std::min(around.top, box.top),
                std::max(around.right, box.right), std::max(around.bottom, box.bottom)};
    }
    labels.add({LabelKind::kMission, around, role_list(roles), 13, true,
                "label-target-" + std::string(kRoles[k].name), "label-target"});
  }
}

std::string base_marker(const char* id, double x, double y, const std::string& text,
                        MapLabels& labels) {
  const Box box = circle_box(x, y, kBaseRadius, kBaseStroke);
  labels.add_marker(box);
  labels.add({LabelKind::kMission,
              box,
              {{text, kBaseColour}},
              12,
              false,
              std::string("label-") + id,
              "label-base-use"});
  return "<g id=\"" + std::string(id) + "\" class=\"marker\">\n<circle cx=\"" + px(x) + "\" cy=\"" +
         px(y) + "\" r=\"" + px(kBaseRadius) + "\" fill=\"none\" stroke=\"" + kBaseColour +
         "\" stroke-width=\"" + px(kBaseStroke) + "\"/>\n</g>\n";
}

// The marker at each waypoint: the takeoff base, the primary, the
// secondary and the landing base.
double marker_reach(int waypoint) {
  if (waypoint == 0 || waypoint == 3) return kBaseRadius + kBaseStroke / 2;
  return kRoles[waypoint - 1].radius + kTargetStroke / 2;
}

// One leg of the route, from the edge of one marker to the edge of the next
// so neither the line nor its arrowhead covers a ring; its course goes to
// the labels as markers, so no label covers it.
std::string route_leg(const Waypoint& from, int from_waypoint, const Waypoint& to, int to_waypoint,
                      MapLabels& labels) {
  const double x1 = fine_to_px(from.fine_x), y1 = fine_to_px(from.fine_y);
  const double x2 = fine_to_px(to.fine_x), y2 = fine_to_px(to.fine_y);
  const double length = std::hypot(x2 - x1, y2 - y1);
  const double start = marker_reach(from_waypoint) + 1, end = marker_reach(to_waypoint) + 1;
  if (length <= start + end) return "";
  const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  for (double along = start; along <= length - end; along += kRouteStep) {
    const double x = x1 + ux * along, y = y1 + uy * along;
    labels.add_marker({x - kRouteReach, y - kRouteReach, x + kRouteReach, y + kRouteReach});
  }
  return "<line x1=\"" + px(x1 + ux * start) + "\" y1=\"" + px(y1 + uy * start) + "\" x2=\"" +
         px(x2 - ux * end) + "\" y2=\"" + px(y2 - uy * end) +
         "\" stroke=\"#111\" stroke-width=\"2.5\" stroke-dasharray=\"9 5\" "
         "marker-end=\"url(#arrow)\"/>\n";
}

}  // namespace

std::string mission_layer(const MissionFile& mission, MapLabels& labels) {
  const Waypoint* w = mission.waypoints;
  std::string out = "<g id=\"mission\">\n";
  for (int k = 0; k < 3; ++k) out += route_leg(w[k], k, w[k + 1], k + 1, labels);
  const std::array<Point, 3> rings = ring_centres(mission);
  for (int k = 0; k < 3; ++k) {
    const Point at = target_point(mission.target_slots[k]);
    labels.add_marker(circle_box(rings[k].x, rings[k].y, kRoles[k].radius, kTargetStroke));
    labels.add_marker(circle_box(at.x, at.y, 2.5, 0));
    out += target_marker(mission, k, rings[k]);
  }
  label_targets(mission, rings, labels);
  const double tx = fine_to_px(w[0].fine_x), ty = fine_to_px(w[0].fine_y);
  const bool same_base = w[3].fine_x == w[0].fine_x && w[3].fine_y == w[0].fine_y;
  out += base_marker("takeoff", tx, ty, same_base ? "takeoff and landing" : "takeoff", labels);
  if (!same_base) {
    out +=
        base_marker("landing", fine_to_px(w[3].fine_x), fine_to_px(w[3].fine_y), "landing", labels);
  }
  return out + "</g>\n";
}

}  // namespace kit

}  // namespace mg
