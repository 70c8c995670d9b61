// A store whose changes of several files survive a kill or a failing disk
// at any point: the intent journal. Every new file is first written beside
// its place under a temporary name of its own and synced; then the intent
// (which temporaries become which names, which names go) is written whole
// and durably to the journal file; then it is carried out, and the journal
// removed. Before the journal is durable nothing has changed and the
// temporaries are strays; once it is, the change is as good as made: whoever
// next holds the store completes it before anything else, so a holder sees
// the files as they were before the change or as it made them, whole.
//
// The logic lives here, on a few primitives a store on a disk provides
// (write beside, rename, list, lock), so that any such store shares it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/api.h"
#include "base/file_store.h"

namespace mg {

// The journal's name in the store's directory: no world file has its
// extension.
constexpr const char* kChangeJournalName = "change.journal";

// Whether the name is that of a temporary, <name>.XXXXXX.tmp, as
// write_beside makes them.
bool is_temporary_name(const std::string& name);

class MG_API JournaledStore : public FileStore {
 public:
  // Writes the puts beside their names and removes nothing until the
  // journal is durable; a failure before then removes the temporaries and
  // leaves every file as it was; a failure after it leaves the journal for
  // the next holder to complete.
  Status change(const FileChange& change) override;

  // Takes the lock, then settles the store: an exclusive holder completes
  // a change it finds recorded and removes temporaries left by runs that
  // died (holding the store alone proves that no live run owns one); a
  // shared holder that finds a change recorded takes the store alone for as
  // long as it takes to complete it. A failure to settle lets the lock go
  // and fails the hold.
  Status hold(Hold how) override;
  void let_go() override;

  // Completes the recorded change, if any; a journal that is not whole is
  // removed, its temporaries left as strays. The store must be held alone.
  Status complete_recorded_change();
  // Removes every temporary in the store. The store must be held alone and
  // no change be recorded.
  Status remove_strays();

 protected:
  // A new file beside name under a temporary name (is_temporary_name) of
  // its own, holding content, written and synced; its name comes back.
  // Nothing of it is left when it fails. Refused as replace refuses name.
  virtual Result<std::string> write_beside(const std::string& name, std::string_view content) = 0;
  // Gives the file from the name to in one step, replacing what stood
  // there, durably.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  // The names of the store's files.
  virtual Result<std::vector<std::string>> list() = 0;
  // Takes the store's lock the given way (waiting as the store waits), and
  // lets it go.
  virtual Status lock(Hold how) = 0;
  virtual void unlock() = 0;

 public:
  struct Intent;

 private:
  Status carry_out(const Intent& intent);
  // Removes the temporaries among the names, as listed.
  Status remove_temporaries(const std::vector<std::string>& names);
  Status settle_alone();
};

}  // namespace mg
