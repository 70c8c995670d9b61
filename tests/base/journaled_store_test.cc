// The journal's logic over files in memory, whose every operation can be
// made to fail: a change that fails at any step, then completed by the next
// holder, leaves the files before it or after it, all of them; a journal
// that is not whole changes nothing.
#include "base/journaled_store.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "base/memory_files.h"

namespace mg {

namespace {

// A journaled store over files in memory: what a store on a disk does, one
// operation of the files at a time.
class MemoryJournal : public JournaledStore {
 public:
  explicit MemoryJournal(MemoryFiles& files) : files_(files) {}

  Result<FileContent> read(const std::string& name, size_t limit) override {
    return files_.read(name, limit);
  }
  Result<std::unique_ptr<UpdatableFile>> open_for_update(const std::string& name) override {
    return files_.open_for_update(name);
  }
  Result<std::unique_ptr<OutputFile>> create(const std::string& name) override {
    return files_.create(name);
  }
  Status replace(const std::string& name, std::string_view content) override {
    return files_.replace(name, content);
  }
  Status copy(const std::string& from, const std::string& to) override {
    return files_.copy(from, to);
  }
  Status remove(const std::string& name) override { return files_.remove(name); }

 protected:
  Result<std::string> write_beside(const std::string& name, std::string_view content) override {
    const std::string temporary = name + "." + std::to_string(100000 + ++made_) + ".tmp";
    MG_RETURN_IF_FAILED(files_.replace(temporary, content));
    return temporary;
  }
  Status rename(const std::string& from, const std::string& to) override {
    MG_ASSIGN_OR_RETURN(const FileContent content, files_.read(from, kWholeFile));
    MG_RETURN_IF_FAILED(files_.replace(to, content.bytes));
    return files_.remove(from);
  }
  Result<std::vector<std::string>> list() override {
    std::vector<std::string> names;
    for (const auto& [name, content] : files_.files()) names.push_back(name);
    return names;
  }
  Status lock(Hold) override { return {}; }
  void unlock() override {}

 private:
  MemoryFiles& files_;
  int made_ = 0;
};

const MemoryFiles::Contents kBefore = {
    {"ds.dat", "old theatre"}, {"dsc.cmp", "old campaign"}, {"dsc.exp", "old losses"}};
const MemoryFiles::Contents kAfter = {
    {"ds.dat", "old theatre"}, {"dsc.cmp", "new campaign"}, {"ds.rel", "new missions"}};

FileChange the_change() {
  FileChange change;
  change.puts = {{"dsc.cmp", "new campaign"}, {"ds.rel", "new missions"}};
  change.removals = {"dsc.exp", "dsx.exp"};  // the second is not there
  return change;
}

// The next holder's turn: it completes what was recorded and removes strays.
void settle(MemoryFiles& files) {
  files.fail_operation(kWholeFile, 0);
  MemoryJournal next(files);
  ASSERT_TRUE(next.hold(Hold::kExclusive).ok());
}

TEST(JournaledStore, AChangeFailedAtAnyStepIsSeenOldOrNewAsAWhole) {
  MemoryFiles whole(kBefore);
  ASSERT_TRUE(MemoryJournal(whole).change(the_change()).ok());
  EXPECT_EQ(whole.files(), kAfter);
  int old_ones = 0;
  for (size_t i = 0; i < whole.operations().size(); ++i) {
    SCOPED_TRACE(whole.operations()[i]);
    MemoryFiles files(kBefore);
    files.fail_operation(i, EIO);
    const Status changed = MemoryJournal(files).change(the_change());
    EXPECT_FALSE(changed.ok());
    EXPECT_EQ(changed.failure().os_error, EIO);
    settle(files);
    if (files.files() == kBefore) {
      ++old_ones;
    } else {
      EXPECT_EQ(files.files(), kAfter);
    }
  }
  EXPECT_GT(old_ones, 0);
  EXPECT_LT(old_ones, static_cast<int>(whole.operations().size()));
}

TEST(JournaledStore, AJournalThatIsNotWholeChangesNothing) {
  for (const std::string& journal :
       {std::string("change 1\0remove\0dsc.exp\0", 24),
        std::string("change 1\0remove\0../dsc.exp\0end\0", 31), std::string("garbage")}) {
    MemoryFiles::Contents start = kBefore;
    start["dsc.cmp.abc123.tmp"] = "new campaign";
    start[kChangeJournalName] = journal;
    MemoryFiles files(start);
    settle(files);
    EXPECT_EQ(files.files(), kBefore);
  }
}

TEST(JournaledStore, TellsTemporariesByTheirNames) {
  for (const char* name : {"ds.dat.ab12cd.tmp", "x.000000.tmp"}) {
    EXPECT_TRUE(is_temporary_name(name)) << name;
  }
  for (const char* name : {"ds.dat", "ds.tmp", ".abcdef.tmp", "x.abcde.tmp", "x.abcdefg.tmp",
                           "x.ABCDEF.tmp", "x.abc_ef.tmp", "x.abcdef.tmpx"}) {
    EXPECT_FALSE(is_temporary_name(name)) << name;
  }
}

}  // namespace

}  // namespace mg
