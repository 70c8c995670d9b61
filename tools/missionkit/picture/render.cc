/*
 * Draws a world, its last mission and a campaign's losses as one SVG string, and writes it out for
 * the render command. run_render checks the arguments, takes a shared hold and calls draw_world,
 * which loads the files; a missing map ends the run, while other unreadable files become warnings.
 * world_picture then joins the layers in drawing order, so later ones cover earlier ones. The
 * layers share one MapLabels, which must be laid out last, once it knows every marker. The legend
 * is built before the SVG header because its extent can enlarge the picture.
 */
#include "missionkit/picture/render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "missionkit/kit/command_line.h"
#include "missionkit/kit/kit_files.h"
#include "missionkit/kit/record_nodes.h"
#include "missionkit/kit/words.h"
#include "missionkit/kit/world_load.h"
#include "missionkit/picture/svg_layers.h"
#include "missionkit/picture/svg_legend.h"
#include "model/placement.h"
#include "output/mission_layout.h"
#include "world/world_files.h"

namespace mg {

namespace kit {

namespace {

constexpr int kLegendX = kMapPixels + 16;
// The least width of the picture; world_picture widens it when the legend reaches further right.
constexpr int kWidth = kMapPixels + 360;
// Losses listed one by one in the legend before the rest become a count; the map crosses out all
// of them regardless.
constexpr size_t kLegendLosses = 8;
// The most terrain values the legend gives a swatch each: 12 rows of small
// ones, no taller than the map.
constexpr int kLegendTerrains = 48;
// Half the side of a cross in pixels, so its strokes span 14 by 14 around the cell's middle.
constexpr double kLossArm = 7;

struct Options {
  std::string dir;
  std::string world_name;
  std::string output;
  std::string campaign;  // whose losses are crossed out, or none
};

// Both operands must be present, as they are indexed unchecked. Without an output option the
// picture goes into the world's directory, as the world's name with .svg.
Options read_options(const Arguments& arguments) {
  Options options;
  options.dir = arguments.operands[0];
  options.world_name = arguments.operands[1];
  options.output =
      arguments.value("output").value_or(join_path(options.dir, options.world_name + ".svg"));
  options.campaign = arguments.value("campaign").value_or("");
  return options;
}

// A file the picture shows when it is there; one that is there but cannot
// be read is told of, and the picture drawn without it.
std::optional<std::string> shown_file(FileStore& files, const std::string& path,
                                      std::vector<std::string>& warnings) {
  // Two layers of absence: a failed Result is a file that is there but unreadable and earns a
  // warning, while an ok Result holding nothing is a file that is not there and is passed on
  // silently.
  Result<std::optional<std::string>> bytes = read_file_if_there(files, path);
  if (bytes.ok()) return std::move(bytes.value());
  warnings.push_back(bytes.failure().message + " (drawn without it)");
  return std::nullopt;
}

// Indexed by terrain value, so only values 0 to 5 have a name here.
const char* const kSampleTerrain[6] = {"water",  "coast", "grassland",
                                       "desert", "hills", "mountains"};

void describe_mission(Legend& legend, const std::optional<MissionFile>& mission,
                      const std::string& world_name) {
  // One line serves for an absent file, an unreadable one and one that decode_mission turned down,
  // since all of them arrive here as an empty optional.
  if (!mission) {
    legend.line(std::string("no whole ") + kMissionFileName + " in the directory",
                "font-size:12px;font-style:italic");
    return;
  }
  legend.line(std::string("last mission (") + kMissionFileName + ")",
              "font-size:14px;font-weight:bold");
  legend.line("mode " + std::to_string(mission->mode) + " (" + mode_note(mission->mode) +
              "), seed " + std::to_string(mission->seed) + ", mission number " +
              std::to_string(mission->mission_number));
  // Three characters are all that is compared, so worlds whose names begin alike pass as the same
  // one. The name is printed with an explicit length of 3 and needs no terminator.
  if (std::strncmp(mission->world_name_3, world_name.c_str(), 3) != 0) {
    legend.line("made for world \"" + std::string(mission->world_name_3, 3) + "...\", not this one",
                "font-size:12px;fill:#c00");
  }
  const char* const roles[3] = {"primary", "secondary", "tertiary"};
  for (int k = 0; k < 3; ++k) {
    const Site& site = mission->sites[k];
    const std::string name = site_name(site);
    legend.line(std::string(roles[k]) + ": " + (name.empty() ? "site" : name) + " (site " +
                std::to_string(mission->target_slots[k].site_index) + ", group " +
                std::to_string(site.group) + ")");
    // Shifting by 12 turns a fine coordinate into a cell number, 4096 fine units to the cell:
    // 20480 gives cell 5.
    legend.line(
        "    cell " +
        cell_text(mission->target_slots[k].fine_x >> 12, mission->target_slots[k].fine_y >> 12) +
        ", stmp " + std::to_string(site.stmp));
  }
  // The base is read from the first target slot alone.
  legend.line("home base: map point " + std::to_string(mission->target_slots[0].base_index));
}

void describe_losses(Legend& legend, const std::vector<LossRecord>& losses) {
  if (losses.empty()) return;
  legend.gap();
  legend.line("destroyed, crossed out (losses file)", "font-size:14px;font-weight:bold");
  // Stops at the shorter of the list and the limit: 11 losses give 8 lines and then "... and 3
  // more".
  for (size_t i = 0; i < losses.size() && i < kLegendLosses; ++i) {
    // Element numbers are stored from 0 and shown from 1.
    legend.line("cell " + cell_text(losses[i].cell_x, losses[i].cell_y) + ", element " +
                std::to_string(losses[i].element_number + 1));
  }
  if (losses.size() > kLegendLosses) {
    legend.line("... and " + std::to_string(losses.size() - kLegendLosses) + " more");
  }
}

// A cross over each destroyed element's cell, cased in white to show on any
// ground; no label covers it.
std::string losses_layer(const std::vector<LossRecord>& losses, MapLabels& labels) {
  std::string out = "<g id=\"losses\">\n";
  for (const LossRecord& loss : losses) {
    // The half moves the point from the cell's top left corner to its middle.
    const double x = (loss.cell_x + 0.5) * kCellPixels, y = (loss.cell_y + 0.5) * kCellPixels;
    // One path for both strokes: from the top left 14 right and 14 down, a jump 14 straight up to
    // the top right, then 14 left and 14 down to the bottom left.
    const std::string d = "M" + px(x - kLossArm) + "," + px(y - kLossArm) + "l" + px(2 * kLossArm) +
                          "," + px(2 * kLossArm) + "m0," + px(-2 * kLossArm) + "l" +
                          px(-2 * kLossArm) + "," + px(2 * kLossArm);
    // The same path is drawn twice, and the order matters: the wide white stroke first, then the
    // narrow black one on top, leaving a white edge.
    out += "<g class=\"marker destroyed\" data-cell-x=\"" + std::to_string(loss.cell_x) +
           "\" data-cell-y=\"" + std::to_string(loss.cell_y) + "\"><path d=\"" + d +
           "\" stroke=\"#fff\" stroke-width=\"5\" fill=\"none\"/><path d=\"" + d +
           "\" stroke=\"#000\" stroke-width=\"2.5\" fill=\"none\"/></g>\n";
    // Grown by 2.5, half the white stroke's width, so labels keep off the casing as well as the
    // cross.
    labels.add_marker(Box{x - kLossArm, y - kLossArm, x + kLossArm, y + kLossArm}.grown(2.5));
  }
  return out + "</g>\n";
}

Legend legend_layer(const LoadedWorld& loaded, const std::optional<MissionFile>& mission,
                    const std::vector<LossRecord>& losses) {
  Legend legend(kLegendX);
  legend.line("world " + loaded.name, "font-size:18px;font-weight:bold");
  legend.line(folder_text(loaded.dir), "font-size:11px;fill:#555");
  legend.gap();
  describe_mission(legend, mission, loaded.name);
  describe_losses(legend, losses);
  legend.gap();
  legend.line("ranges and home bases", "font-size:14px;font-weight:bold");
  const RangeSet& ranges = loaded.state.ranges;
  for (int16_t r = 0; r < ranges.count; ++r) {
    legend.swatch(range_colour(r),
                  "range " + std::to_string(r) + ": rows " + std::to_string(ranges.rows[r].first) +
                      " to " + std::to_string(ranges.rows[r].last) + ", base map point " +
                      std::to_string(home_base_index(r, ranges.count, loaded.state.theatre)),
                  true);
  }
  legend.gap();
  legend.line("tile codes, by site group", "font-size:14px;font-weight:bold");
  // Groups 1 to 6 have colours of their own; the swatch for 0 stands for the colour
  // tile_code_layer falls back to.
  for (int group = 1; group <= 6; ++group) {
    legend.swatch(group_colour(group), "group " + std::to_string(group));
  }
  legend.swatch(group_colour(0), "code of no site");
  legend.gap();
  legend.line("terrain", "font-size:14px;font-weight:bold");
  // Marked by the raw cell byte, the same key terrain_layer uses for its paths, so each swatch
  // matches one drawn path. Whether a byte is terrain at all is decided through map_value.
  bool present[256] = {};
  for (uint8_t value : loaded.state.map.cells) present[value] = true;
  int terrain_values = 0;
  for (int value = 0; value < 256; ++value) {
    // The condition adds 1 or 0, counting distinct values and not cells.
    terrain_values += present[value] && map_value(static_cast<uint8_t>(value)) < kFirstTileCode;
  }
  if (terrain_values == 0) legend.line("none: every cell carries a tile code");
  // A damaged map may hold a hundred terrain values: then one line for them.
  if (terrain_values > kLegendTerrains) {
    legend.line(std::to_string(terrain_values) + " values, each in a grey tint of its own");
    return legend;
  }
  // The count picks the form of the list: up to 12 values get a full row each, 13 to 48 a small
  // swatch with the number, and more than 48 have already returned above.
  for (int value = 0; value < 256; ++value) {
    if (!present[value] || map_value(static_cast<uint8_t>(value)) >= kFirstTileCode) continue;
    const std::string colour = terrain_colour(static_cast<uint8_t>(value));
    // Many values: only their numbers.
    if (terrain_values > 12) {
      legend.small_swatch(colour, std::to_string(value));
      continue;
    }
    // The bound of 6 guards the index into kSampleTerrain; higher values show their number only.
    legend.swatch(
        colour,
        "value " + std::to_string(value) +
            (value < 6 ? std::string(" (") + kSampleTerrain[value] + " in sample worlds)" : ""));
  }
  return legend;
}

}  // namespace

// Empty for a file that is absent, unreadable or not decodable, but only the unreadable one is
// told of on standard error.
std::optional<MissionFile> last_mission(const std::string& dir) {
  PathFiles files;
  std::vector<std::string> warnings;
  const std::optional<std::string> bytes =
      shown_file(files, join_path(dir, kMissionFileName), warnings);
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "missionkit: %s\n", warning.c_str());
  return bytes ? decode_mission(*bytes) : std::nullopt;
}

// The bytes are a two-byte count in the machine's own byte order, followed at once by the records.
// Fewer than two bytes give no records.
std::vector<LossRecord> loss_records(const std::string& bytes) {
  std::vector<LossRecord> records;
  uint16_t count = 0;
  if (bytes.size() < sizeof count) return records;
  std::memcpy(&count, bytes.data(), sizeof count);
  // Both limits must hold: a count of 5 over bytes for three whole records and part of a fourth
  // yields three, and bytes beyond the count are ignored.
  for (size_t i = 0; i < count && sizeof count + (i + 1) * sizeof(LossRecord) <= bytes.size();
       ++i) {
    LossRecord record;
    // Copied rather than read through a cast pointer, because a record that starts two bytes into
    // the string need not be aligned.
    std::memcpy(&record, bytes.data() + sizeof count + i * sizeof record, sizeof record);
    records.push_back(record);
  }
  return records;
}

std::string world_picture(const LoadedWorld& loaded, const std::optional<MissionFile>& mission,
                          const std::vector<LossRecord>& losses) {
  MapLabels labels({0, 0, kMapPixels, kMapPixels});
  const RunState& state = loaded.state;
  // C++ leaves the order of these calls open. That does no harm: each adds labels of a different
  // kind, and labels are placed by kind first.
  std::string layers = terrain_layer(state.map) + tile_code_layer(state.map, state.sites, &labels) +
                       range_layer(state.ranges, labels) +
                       home_base_layer(state.ranges, state.theatre, labels);
  layers += losses_layer(losses, labels);
  // Comes after the losses, so the route and target rings lie over the crosses.
  if (mission) layers += mission_layer(*mission, labels);
  layers += labels.layer();
  const Legend legend = legend_layer(loaded, mission, losses);
  // The picture grows to hold a long legend whole.
  const int width = std::max(kWidth, legend.right() + 16);
  const int height = std::max(kMapPixels, legend.bottom() + 16);
  std::string svg = svg_start(width, height, "world " + loaded.name + " and its last mission");
  // The id must stay "arrow", since the route's lines name it in their marker-end. refX of 10 puts
  // the arrow's tip, not its tail, on the line's end.
  svg +=
      "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
      "markerHeight=\"7\" orient=\"auto\"><path d=\"M0,0L10,5L0,10z\" "
      "fill=\"#111\"/></marker></defs>\n";
  // Goes in before the layers, as it would otherwise paint over them.
  svg += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" fill=\"#fff\"/>\n";
  return svg + layers + legend.take() + "</svg>\n";
}

Result<std::string> draw_world(FileStore& files, const std::string& dir, const std::string& world,
                               const std::string& campaign, std::vector<std::string>& warnings) {
  const LoadedWorld loaded = read_world(files, dir, world);
  // The map is the one file the picture cannot do without, so its failure ends the drawing before
  // any warning is added.
  if (!loaded.map.ok()) {
    return work_failure(cannot_read(loaded.map_path(), loaded.map.failure()));
  }
  for (const Status* status : {&loaded.theatre, &loaded.sites, &loaded.ranges}) {
    // Only bad data is warned of; any other status goes by without a word here.
    if (status->code() == Code::kBadData) {
      warnings.push_back(status->failure().message + " (drawn without it)");
    }
  }
  // The last mission of the directory, when its mission file is whole.
  const std::optional<std::string> mission_bytes =
      shown_file(files, join_path(dir, kMissionFileName), warnings);
  // A file that was read but does not decode adds no warning; the legend's line about the mission
  // tells of it instead.
  const std::optional<MissionFile> mission =
      mission_bytes ? decode_mission(*mission_bytes) : std::nullopt;
  // Stays empty without a campaign or without its losses file, and the legend then leaves out the
  // whole section.
  std::vector<LossRecord> losses;
  if (!campaign.empty()) {
    const std::optional<std::string> bytes =
        shown_file(files, join_path(dir, losses_file_name(world, campaign)), warnings);
    if (bytes) losses = loss_records(*bytes);
  }
  return world_picture(loaded, mission, losses);
}

Result<int> run_render(const Arguments& arguments) {
  const Options options = read_options(arguments);
  MG_RETURN_IF_FAILED(require_directory(options.dir));
  MG_RETURN_IF_FAILED(world_name_argument("render", options.world_name));
  if (!options.campaign.empty()) {
    MG_RETURN_IF_FAILED(require_campaign(options.dir, options.world_name, options.campaign));
  }
  // Settled before the world is loaded, so an unusable output path stops the run before the work
  // of drawing.
  MG_RETURN_IF_FAILED(prepare_output(options.output, "the picture"));
  // Taken before the first read and kept through draw_world, so all files are read under one hold.
  // The optional lets it be released before the end of the function.
  std::optional<HeldFiles> held(std::in_place, options.dir, Hold::kShared);
  MG_RETURN_IF_FAILED(held->status());
  PathFiles files;
  std::vector<std::string> warnings;
  Result<std::string> picture =
      draw_world(files, options.dir, options.world_name, options.campaign, warnings);
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "missionkit: render: %s\n", warning.c_str());
  }
  MG_RETURN_IF_FAILED(picture.status());
  held.reset();  // the picture is written where no run looks
  MG_RETURN_IF_FAILED(write_output(options.output, picture.value(), "cannot write the picture"));
  // The path is all that goes to standard output; warnings go to standard error, so a script can
  // read the path as it is.
  std::printf("%s\n", options.output.c_str());
  return 0;
}

}  // namespace kit

}  // namespace mg
