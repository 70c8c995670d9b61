/*
 * Checks the two searches for a tile code in a site table, then the reader that fills such a table
 * from a file. The search tests build their tables directly in memory, while the SiteFile fixture
 * writes bytes to in-memory files and reads them back. find_sites_by_stmp returns a run, a count
 * and a first index, and relies on the records being sorted by tile code, which is why the reader
 * has to refuse an unsorted file. first_site_with_stmp gives an index alone, or -1.
 */
#include "world/site_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/memory_files.h"
#include "support/world_files.h"

namespace mg {

namespace {

// A site table of the given tile codes, in this order.
SiteTable with_codes(const std::vector<int>& codes) {
  // Sets only the count and the tile codes. The codes must fit the table and a byte, and come in
  // rising order for the run search, since nothing is sorted here.
  SiteTable sites;
  sites.count = static_cast<int16_t>(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) sites.sites[i].stmp = static_cast<uint8_t>(codes[i]);
  return sites;
}

// A full table of 100: 32 at records 0 to 2, pairs 34, 36, ..., 124 at
// records 3 to 94, 126 at records 95 to 96, 200 at records 97 to 99.
std::vector<int> full_table() {
  std::vector<int> codes = {32, 32, 32};
  // The 46 even codes from 34 to 124 fill 92 records; with 3 before and 5 after them the table
  // holds exactly 100. The odd codes stay free for searches that must fail.
  for (int code = 34; code <= 124; code += 2) codes.insert(codes.end(), {code, code});
  codes.insert(codes.end(), {126, 126, 200, 200, 200});
  return codes;
}

TEST(FindSitesByStmp, FindsRunsAtTheStartMiddleAndEndOfAFullTable) {
  const SiteTable sites = with_codes(full_table());
  ASSERT_EQ(sites.count, 100);
  struct Case {
    int16_t code;
    int16_t n;
    int16_t first;
  };
  // Code 80 has (80 - 34) / 2 = 23 pairs before it, so its run starts at 3 + 46 = 49.
  for (const Case& c : {Case{32, 3, 0}, Case{34, 2, 3}, Case{80, 2, 49}, Case{124, 2, 93},
                        Case{126, 2, 95}, Case{200, 3, 97}}) {
    const SiteRun found = find_sites_by_stmp(c.code, sites);
    EXPECT_EQ(found.count, c.n) << c.code;
    EXPECT_EQ(found.first, c.first) << c.code;
  }
}

TEST(FindSitesByStmp, CodesNotStoredGiveAnEmptyRun) {
  const SiteTable sites = with_codes(full_table());
  // The codes lie below the table, in its gaps, above its last code and outside what a byte can
  // hold. An empty run also has to report first as 0.
  for (int16_t code : {0, 31, 33, 81, 125, 127, 199, 201, 255, 256, 1000, -1, -96, -32768}) {
    const SiteRun found = find_sites_by_stmp(code, sites);
    EXPECT_EQ(found.count, 0) << code;
    EXPECT_EQ(found.first, 0) << code;
  }
}

TEST(FindSitesByStmp, SmallTables) {
  EXPECT_EQ(find_sites_by_stmp(40, with_codes({})).count, 0);
  const SiteTable one = with_codes({40});
  EXPECT_EQ(find_sites_by_stmp(40, one).count, 1);
  EXPECT_EQ(find_sites_by_stmp(39, one).count, 0);
  EXPECT_EQ(find_sites_by_stmp(41, one).count, 0);
  // Five smaller codes stand before the run, so it starts at 5 and must stop short of the 41.
  const SiteRun found = find_sites_by_stmp(40, with_codes({30, 31, 32, 33, 39, 40, 40, 40, 41}));
  EXPECT_EQ(found.count, 3);
  EXPECT_EQ(found.first, 5);
  const SiteRun at_start = find_sites_by_stmp(40, with_codes({40, 40, 40, 41}));
  EXPECT_EQ(at_start.count, 3);
  EXPECT_EQ(at_start.first, 0);
}

TEST(FindSitesByStmp, NegativeCodesNeverMatchHighTileCodes) {
  // As bytes, -96 equals 160 and -1 equals 255, so a search that cut the code down to 8 bits would
  // find both.
  const SiteTable sites = with_codes({40, 160, 255});
  EXPECT_EQ(find_sites_by_stmp(-96, sites).count, 0);
  EXPECT_EQ(find_sites_by_stmp(-1, sites).count, 0);
  EXPECT_EQ(find_sites_by_stmp(160, sites).count, 1);
  EXPECT_EQ(find_sites_by_stmp(160, sites).first, 1);
}

TEST(FindSitesByStmp, CountsNoRecordBeyondTheTable) {
  SiteTable sites = with_codes({10, 20, 30, 40, 40});
  // These two would lengthen the run from 2 to 4 if the search did not stop at the count of 5.
  sites[5].stmp = 40;  // stale record past the count
  sites[6].stmp = 40;
  EXPECT_EQ(find_sites_by_stmp(40, sites).count, 2);
  EXPECT_EQ(find_sites_by_stmp(40, sites).first, 3);
}

// The stepping search must agree with a plain count on every sorted table.
TEST(FindSitesByStmp, AgreesWithAPlainCountOnRandomSortedTables) {
  std::mt19937 random(7);
  for (int size = 0; size <= kMaxSites; ++size) {
    for (int table = 0; table < 10; ++table) {
      std::vector<int> codes(static_cast<size_t>(size));
      // A small spread gives long runs of equal codes, a large one gives single records and gaps.
      const int spread = 1 + static_cast<int>(random() % 256);
      for (int& code : codes) code = static_cast<int>(random() % spread);
      std::sort(codes.begin(), codes.end());
      const SiteTable sites = with_codes(codes);
      // The search below goes up to spread itself, which can be 256, so index 256 has to exist.
      std::vector<int> count(257, 0);
      std::vector<int> first(257, -1);
      // Walking backwards leaves the lowest index of each code in first.
      for (int i = size - 1; i >= 0; --i) {
        ++count[codes[i]];
        first[codes[i]] = i;
      }
      // Codes are drawn from 0 to spread - 1, so -2, -1 and spread are misses in each table.
      for (int code = -2; code <= spread; ++code) {
        const int n = code < 0 ? 0 : count[code];
        const SiteRun found = find_sites_by_stmp(static_cast<int16_t>(code), sites);
        ASSERT_EQ(found.count, n) << "size " << size << " code " << code;
        // An absent code has -1 here but 0 in an empty run, so the index is compared only for
        // codes that occur.
        if (n > 0) {
          ASSERT_EQ(found.first, first[code]) << "size " << size << " code " << code;
        }
      }
    }
  }
}

TEST(FirstSiteWithStmp, ScansFromTheStart) {
  const SiteTable sites = with_codes({30, 31, 32, 33, 39, 40, 40, 40, 41, 160});
  EXPECT_EQ(first_site_with_stmp(30, sites), 0);
  EXPECT_EQ(first_site_with_stmp(40, sites), 5);
  EXPECT_EQ(first_site_with_stmp(160, sites), 9);
  EXPECT_EQ(first_site_with_stmp(35, sites), -1);
  // -96 shares its low byte with the stored 160 and still must not match.
  EXPECT_EQ(first_site_with_stmp(-96, sites), -1);
  EXPECT_EQ(first_site_with_stmp(0, with_codes({})), -1);
}

class SiteFile : public ::testing::Test {
 protected:
  Status load(const std::string& bytes) {
    files.write(name(), bytes);
    return read_site_file(files, name(), sites);
  }
  static std::string name() { return "w.mis"; }
  MemoryFiles files;
  SiteTable sites;
};

TEST_F(SiteFile, LoadsRecordsWhole) {
  // A negative offset, the top bit of the kind bits and a byte far into the tail would show a
  // field that is cut short or shifted. The record stands between two others, so a wrong record
  // size would show as well.
  Site site = make_site(40, 3, 0x8001);
  site.offset_x = -5;
  site.cell = 0x1234;
  site.tail[63] = 0xAB;
  ASSERT_TRUE(load(site_file({make_site(32, 1), site, make_site(40, 2)})).ok());
  EXPECT_EQ(sites.count, 3);
  EXPECT_EQ(bytes_of(sites[1]), bytes_of(site));
}

TEST_F(SiteFile, EmptyTableIsTwoBytes) {
  ASSERT_EQ(site_file({}).size(), 2u);
  EXPECT_TRUE(load(site_file({})).ok());
  EXPECT_EQ(sites.count, 0);
}

TEST_F(SiteFile, AFullTableOf100Loads) {
  std::vector<Site> records;
  for (int code : full_table()) records.push_back(make_site(static_cast<uint8_t>(code), 1));
  ASSERT_TRUE(load(site_file(records)).ok());
  EXPECT_EQ(sites.count, 100);
  // The last record matches only if all 99 before it were read at their full size.
  EXPECT_EQ(bytes_of(sites[99]), bytes_of(records[99]));
}

TEST_F(SiteFile, MissingFileIsNotFound) {
  EXPECT_TRUE(read_site_file(files, name(), sites).cannot_open());
}

TEST_F(SiteFile, UnsignedOrderIsSorted) {
  // Read as a signed byte, 200 would be -56 and seem to come before 100. Equal neighbours count as
  // sorted.
  EXPECT_TRUE(load(site_file({make_site(100, 1), make_site(100, 1), make_site(200, 1)})).ok());
}

TEST_F(SiteFile, BreakingTheFormatsLimitsIsBad) {
  const std::string records = bytes_of(make_site(40, 1)) + bytes_of(make_site(41, 1));
  struct Case {
    std::string bytes;
    std::string problem;
  };
  // A site takes 158 bytes, so two take 316 and a cut at 300 leaves the second one incomplete. The
  // 101 sites come with all their bytes, which leaves the count as the only fault. Site numbers in
  // the messages start at 0.
  const Case cases[] = {
      {word(101) + std::string(101 * 158, '\0'), ": site count 101 is outside 0 to 100"},
      {word(-1), ": site count -1 is outside 0 to 100"},
      {word(3) + records, ": the file ends before its 3 sites"},
      {word(2) + records.substr(0, 300), ": the file ends before its 2 sites"},
      {std::string(1, '\x01'), ": the file is too short to hold its site count"},
      {site_file({make_site(41, 1), make_site(40, 1)}),
       ": site 1 (stmp 40) is out of order: the sites must be sorted by tile code"},
  };
  for (const Case& c : cases) {
    const Status status = load(c.bytes);
    EXPECT_EQ(status.code(), Code::kBadData) << c.problem;
    EXPECT_EQ(status.failure().message, name() + c.problem);
  }
}

}  // namespace

}  // namespace mg
