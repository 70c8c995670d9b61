// A seed's store in a survey gives, operation for operation, what a
// MemoryFiles of the same starting files gives, and tells as changes exactly
// how that MemoryFiles then differs from the start.
#include "missionkit/survey/seed_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missionkit/survey/survey_engine.h"

namespace mg {

namespace {

using kit::SeedChanges;
using kit::SeedFiles;
using kit::SurveyFiles;

// One operation of a run on a store; bytes is what it writes.
struct Op {
  // The kind decides which of the fields below count. They are filled by position, so a copy
  // passes an empty bytes to reach its target: {kCopy, "map", "", "new"}.
  enum Kind { kRead, kCreate, kReplace, kCopy, kRemove, kWriteAt } kind;
  std::string name;
  std::string bytes = {};
  std::string to = {};  // kCopy's target
  uint64_t offset = 0;  // kWriteAt's
};

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct StoreCase {
  const char* name;
  std::vector<Op> ops;
};

// The survey's files: "missing_ro" may not be written though it is not
// there, "spare" is a file of the directory that the start leaves out.
SurveyFiles survey_files() {
  SurveyFiles files;
  files.files = {{"a", "abc"}, {"map", std::string(300, 'm')}, {"ro", "kept"}, {"spare", "s"}};
  files.directories = {"dir"};
  files.read_only = {"ro", "missing_ro"};
  return files;
}

// The same files without "spare". A store that fell back on the survey's own files would wrongly
// find it.
MemoryFiles::Contents start_files() {
  return {{"a", "abc"}, {"map", std::string(300, 'm')}, {"ro", "kept"}};
}

// Code, system error and file name all go into the text, so two stores agree only if they fail in
// exactly the same way.
std::string status_text(const Status& status) {
  if (status.ok()) return "ok";
  const Failure& failure = status.failure();
  return "code " + std::to_string(static_cast<int>(failure.code)) + " errno " +
         std::to_string(failure.os_error) + " at " + failure.file;
}

// Drops the value and keeps the status, for operations whose value cannot be compared as text.
template <typename T>
std::string result_text(const Result<T>& result) {
  return status_text(result.status());
}

// What the operation returned, and what a read gave.
std::string apply(const Op& op, FileStore& store) {
  // Each operation ends as one string, so success, failure and content are compared by a single
  // equality.
  switch (op.kind) {
    case Op::kRead: {
      const Result<FileContent> read = store.read(op.name, kWholeFile);
      return read.ok() ? "read " + read->bytes : result_text(read);
    }
    case Op::kCreate: {
      Result<std::unique_ptr<OutputFile>> created = store.create(op.name);
      if (!created.ok()) return result_text(created);
      created.value()->append(op.bytes);
      // The outcome of a creation is what finish reports, after the content has been appended.
      return status_text(created.value()->finish());
    }
    case Op::kReplace:
      return status_text(store.replace(op.name, op.bytes));
    case Op::kCopy:
      return status_text(store.copy(op.name, op.to));
    case Op::kRemove:
      return status_text(store.remove(op.name));
    case Op::kWriteAt: {
      Result<std::unique_ptr<UpdatableFile>> opened = store.open_for_update(op.name);
      if (!opened.ok()) return result_text(opened);
      // Reading through the open handle first shows what the store held at that moment, which
      // tells whether an earlier copy or write reached this file.
      const Result<FileContent> before = opened.value()->read(kWholeFile);
      return "held " + before->bytes + ", " +
             status_text(opened.value()->write_at(op.offset, op.bytes));
    }
  }
  return {};
}

// The changes a survey records for a run that left these files.
SeedChanges changes_from_start(const MemoryFiles::Contents& start, const MemoryFiles& after) {
  // Compares only the two ends of the run. A file rewritten with its old content counts as no
  // change, and one created and removed again appears in neither set.
  SeedChanges changes;
  for (const auto& [name, content] : after.files()) {
    const auto found = start.find(name);
    if (found == start.end() || found->second != content) changes.written.emplace(name, content);
  }
  for (const auto& [name, content] : start) {
    if (!after.exists(name)) changes.removed.insert(name);
  }
  return changes;
}

class SeedFilesTest : public ::testing::TestWithParam<StoreCase> {};

// Both stores start from the same files and take each operation in step, so a difference is
// reported at the operation that caused it. The final content and the recorded changes are
// compared afterwards, since a store can answer correctly and still record the wrong changes.
TEST_P(SeedFilesTest, GiveWhatMemoryFilesGive) {
  const SurveyFiles survey = survey_files();
  const MemoryFiles::Contents start = start_files();
  MemoryFiles memory = kit::memory_store(survey, start);
  SeedFiles seed(survey, start);
  for (size_t i = 0; i < GetParam().ops.size(); ++i) {
    const Op& op = GetParam().ops[i];
    EXPECT_EQ(apply(op, seed), apply(op, memory)) << "operation " << i << " on " << op.name;
  }
  // Covers each name the cases use, including the directory and the file that may not be written,
  // so a stray entry shows as well as a lost one.
  for (const char* name : {"a", "map", "ro", "spare", "new", "missing_ro", "dir"}) {
    // A null pointer stands for a file that is not there; an empty file would give a pointer to an
    // empty text.
    const std::string* content = seed.find(name);
    EXPECT_EQ(content != nullptr, memory.exists(name)) << name;
    if (content != nullptr) {
      EXPECT_EQ(*content, memory.content(name)) << name;
    }
  }
  // The expected changes are worked out from the MemoryFiles alone, independently of how the
  // seed's store keeps track of them.
  const SeedChanges expected = changes_from_start(start, memory);
  const SeedChanges changes = seed.changes();
  EXPECT_EQ(changes.written, expected.written);
  EXPECT_EQ(changes.removed, expected.removed);
}

// The copy cases change the source or the copy afterwards and then read the other one, which fails
// if the two still share content. Writing "de" at offset 6 of "abc" leaves a gap from 3 to 5 that
// both stores must treat alike. Writing a file back as it was must leave no change recorded. The
// expected answers are not written here: they are whatever MemoryFiles gives.
const StoreCase kCases[] = {
    {"copy_of_a_starting_file", {{Op::kCopy, "map", "", "new"}, {Op::kRead, "new"}}},
    {"copy_outlives_a_change_of_its_source",
     {{Op::kCopy, "map", "", "new"}, {Op::kReplace, "map", "other"}, {Op::kRead, "new"}}},
    {"copy_changed_in_place",
     {{Op::kCopy, "map", "", "new"}, {Op::kWriteAt, "new", "XY", "", 2}, {Op::kRead, "map"}}},
    {"copy_of_a_copy_and_of_a_written_file",
     {{Op::kCopy, "map", "", "new"},
      {Op::kCopy, "new", "", "a"},
      {Op::kReplace, "spare", "own"},
      {Op::kCopy, "spare", "", "new"},
      {Op::kReplace, "spare", "again"},
      {Op::kRead, "new"}}},
    {"copy_onto_itself", {{Op::kCopy, "a", "", "a"}, {Op::kCopy, "new", "", "new"}}},
    {"written_file_copied_onto_itself",
     {{Op::kReplace, "a", "x"}, {Op::kCopy, "a", "", "a"}, {Op::kRead, "a"}}},
    {"removed_and_created_again",
     {{Op::kRemove, "a"}, {Op::kRead, "a"}, {Op::kRemove, "a"}, {Op::kCreate, "a", "zz"}}},
    {"removed_for_good", {{Op::kRemove, "map"}, {Op::kWriteAt, "map", "x"}}},
    {"written_back_as_it_was",
     {{Op::kWriteAt, "a", "abc"}, {Op::kReplace, "map", std::string(300, 'm')}}},
    {"written_past_its_end", {{Op::kWriteAt, "a", "de", "", 6}, {Op::kCreate, "new", "log"}}},
    {"files_the_start_leaves_out", {{Op::kRead, "spare"}, {Op::kCopy, "spare", "", "new"}}},
    {"read_only_files_refuse_writes",
     {{Op::kReplace, "ro", "x"},
      {Op::kCreate, "ro"},
      {Op::kWriteAt, "ro", "x"},
      {Op::kCopy, "a", "", "ro"},
      {Op::kCreate, "missing_ro"},
      {Op::kRead, "ro"}}},
    {"a_removed_read_only_file_may_be_made_again",
     {{Op::kRemove, "ro"}, {Op::kCreate, "ro", "mine"}}},
    {"directories_refuse_everything",
     {{Op::kRead, "dir"},
      {Op::kCreate, "dir"},
      {Op::kReplace, "dir"},
      {Op::kWriteAt, "dir", "x"},
      {Op::kCopy, "dir", "", "new"},
      {Op::kCopy, "a", "", "dir"},
      {Op::kRemove, "dir"}}},
    {"missing_files", {{Op::kWriteAt, "new", "x"}, {Op::kRemove, "new"}, {Op::kCopy, "new"}}},
};

// Names each test after its case; without this they would only be numbered.
INSTANTIATE_TEST_SUITE_P(Operations, SeedFilesTest, ::testing::ValuesIn(kCases),
                         [](const auto& one) { return std::string(one.param.name); });

}  // namespace

}  // namespace mg
