/*
 * Builds the survey tests' two worlds on first use and keeps their files in memory for the rest of
 * the process. The damaged world starts from the sample, so asking for it builds the sample too. A
 * tool that exits with a nonzero code throws out of the accessor, leaving the static unset, so the
 * next call tries again.
 */
#include "survey_worlds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "campaign/campaign_file.h"
#include "campaign/losses_file.h"
#include "model/records.h"
#include "support/run_binary.h"
#include "world/world_files.h"

namespace mg {

namespace {

void expect_ok(const RunResult& run, const char* what) {
  if (run.exit_code != 0) throw std::runtime_error(std::string(what) + ": " + run.console);
}

// One loss record that strikes the campaign's first list entry: its cell and
// the first element of its site.
std::string first_entry_loss(const std::string& campaign, const std::string& site_file) {
  CampaignHeader header;
  std::memcpy(&header, campaign.data(), sizeof header);
  ListEntry entry;
  std::memcpy(&entry, campaign.data() + sizeof header, sizeof entry);
  Site site;
  // Site records follow a two-byte count, so index 3 starts at 2 + 3 * sizeof(Site).
  std::memcpy(&site, site_file.data() + 2 + sizeof(Site) * static_cast<size_t>(entry.site_index),
              sizeof site);
  // The record holds the element's id less one: id 1 is stored as 0.
  LossRecord loss{
      entry.cell_x, entry.cell_y, static_cast<int16_t>(site.elements[0].element_id - 1), {0, 0}};
  const uint16_t count = 1;
  std::string bytes(reinterpret_cast<const char*>(&count), sizeof count);
  return bytes + std::string(reinterpret_cast<const char*>(&loss), sizeof loss);
}

WorldFileSet make_sample() {
  TempDir dir;
  expect_ok(run_missionkit(dir.path(), {"sample-world", ".", "--name", kSurveyWorld}),
            "sample-world");
  // This run must precede the losses file, whose one record is built from the campaign file read
  // back here.
  expect_ok(run_missiongen(dir.path(), {kSurveyWorld, "-2", "2002", kSurveyCampaign}), "-2");
  const std::string world = kSurveyWorld, campaign = kSurveyCampaign;
  dir.write(
      losses_file_name(world, campaign),
      first_entry_loss(dir.read(campaign_file_name(world, campaign)), dir.read(world + ".mis")));
  expect_ok(run_missiongen(dir.path(), {kSurveyWorld, "-1", "1001"}), "-1");
  return read_world(dir);
}

WorldFileSet make_damaged() {
  // A copy, so the edits below leave the shared sample as it was.
  WorldFileSet files = survey_sample_world();
  std::string& sites = files[std::string(kSurveyWorld) + ".mis"];
  int16_t count = 0;
  std::memcpy(&count, sites.data(), sizeof count);
  for (int16_t s = 0; s < count; ++s) {
    const size_t at = 2 + sizeof(Site) * static_cast<size_t>(s);
    if (sites[at + offsetof(Site, group)] == 6) sites[at + offsetof(Site, group)] = 9;
  }
  // The mask is replaced, not added to: 1 << 12 is 4096, leaving category 12 as the only bit set
  // in these two bytes. The file must hold at least 41 sites.
  const uint16_t category_12 = 1u << 12;
  std::memcpy(&sites[2 + sizeof(Site) * 40 + offsetof(Site, kind_bits)], &category_12,
              sizeof category_12);
  return files;
}

}  // namespace

const WorldFileSet& survey_sample_world() {
  static const WorldFileSet files = make_sample();
  return files;
}

const WorldFileSet& survey_damaged_world() {
  static const WorldFileSet files = make_damaged();
  return files;
}

// Files already there under other names stay, so an exact copy needs an empty directory.
void write_world(const TempDir& dir, const WorldFileSet& files) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

WorldFileSet read_world(const TempDir& dir) {
  WorldFileSet files;
  for (const std::string& name : dir.names()) files[name] = dir.read(name);
  return files;
}

}  // namespace mg
