#include "base/journaled_store.h"

#include <algorithm>
#include <optional>

namespace mg {

// A recorded change: the names that go, then each temporary and the name it
// becomes, carried out in that order.
struct JournaledStore::Intent {
  std::vector<std::string> removals;
  std::vector<std::pair<std::string, std::string>> renames;
};

namespace {

using Intent = JournaledStore::Intent;

constexpr const char* kJournalStart = "change 1";
constexpr const char* kJournalEnd = "end";
constexpr const char* kRemoval = "remove";
constexpr const char* kPut = "put";
constexpr size_t kJournalLimit = 1 << 20;
constexpr size_t kTagLength = 6;
constexpr std::string_view kTemporaryEnd = ".tmp";

// Its words, each ended by a NUL, which no name holds: the start, every
// step, the end; a journal cut short lacks the end.
std::string encode(const Intent& intent) {
  std::string text;
  const auto word = [&text](const std::string& part) { text.append(part).push_back('\0'); };
  word(kJournalStart);
  for (const std::string& name : intent.removals) {
    word(kRemoval);
    word(name);
  }
  for (const auto& [temporary, name] : intent.renames) {
    word(kPut);
    word(temporary);
    word(name);
  }
  word(kJournalEnd);
  return text;
}

bool is_step_name(const std::string& name) {
  return !name.empty() && is_file_name_part(name) && name != kChangeJournalName;
}

// The intent, or nothing when the text is not a whole journal whose names
// all stand for files of the store.
std::optional<Intent> decode(const std::string& text) {
  std::vector<std::string> words;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\0', start);
    if (end == std::string::npos) return std::nullopt;
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (words.size() < 2 || words.front() != kJournalStart || words.back() != kJournalEnd) {
    return std::nullopt;
  }
  Intent intent;
  for (size_t i = 1; i + 1 < words.size();) {
    if (words[i] == kRemoval && i + 2 < words.size() && is_step_name(words[i + 1])) {
      intent.removals.push_back(words[i + 1]);
      i += 2;
    } else if (words[i] == kPut && i + 3 < words.size() && is_temporary_name(words[i + 1]) &&
               is_step_name(words[i + 2])) {
      intent.renames.emplace_back(words[i + 1], words[i + 2]);
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return intent;
}

Status unless_missing(const Status& status) {
  return status.code() == Code::kNotFound ? Status() : status;
}

}  // namespace

bool is_temporary_name(const std::string& name) {
  const size_t suffix = kTagLength + kTemporaryEnd.size();
  if (name.size() < suffix + 2 ||
      name.compare(name.size() - kTemporaryEnd.size(), kTemporaryEnd.size(), kTemporaryEnd) != 0) {
    return false;
  }
  const size_t tag = name.size() - suffix;
  return name[tag - 1] == '.' &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(tag),
                     name.begin() + static_cast<std::ptrdiff_t>(tag + kTagLength),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Every step again is harmless: a name already gone is not missed, and a
// temporary already gone has become its name, since nothing else removes
// one while the journal stands. The journal goes last.
Status JournaledStore::carry_out(const Intent& intent) {
  for (const std::string& name : intent.removals) {
    MG_RETURN_IF_FAILED(unless_missing(remove(name)));
  }
  for (const auto& [temporary, name] : intent.renames) {
    MG_RETURN_IF_FAILED(unless_missing(rename(temporary, name)));
  }
  return remove(kChangeJournalName);
}

Status JournaledStore::change(const FileChange& change) {
  Intent intent;
  const auto drop_temporaries = [this, &intent] {
    for (const auto& [temporary, name] : intent.renames) static_cast<void>(remove(temporary));
  };
  for (const auto& [name, content] : change.puts) {
    Result<std::string> temporary = write_beside(name, content);
    if (!temporary.ok()) {
      drop_temporaries();
      return temporary.failure();
    }
    intent.renames.emplace_back(std::move(temporary.value()), name);
  }
  // A name both put and removed is put.
  for (const std::string& name : change.removals) {
    const bool put = std::any_of(change.puts.begin(), change.puts.end(),
                                 [&name](const auto& named) { return named.first == name; });
    if (!put) intent.removals.push_back(name);
  }
  if (Status recorded = replace(kChangeJournalName, encode(intent)); !recorded.ok()) {
    // The journal may stand without being durable: only once it is surely
    // gone are the temporaries strays; else the next holder completes it.
    if (unless_missing(remove(kChangeJournalName)).ok()) drop_temporaries();
    return recorded;
  }
  return carry_out(intent);
}

Status JournaledStore::complete_recorded_change() {
  Result<FileContent> journal = read(kChangeJournalName, kJournalLimit);
  if (journal.code() == Code::kNotFound) return {};
  if (!journal.ok()) return journal.failure();
  const std::optional<Intent> intent =
      journal.value().size > kJournalLimit ? std::nullopt : decode(journal.value().bytes);
  if (!intent) return remove(kChangeJournalName);
  return carry_out(*intent);
}

Status JournaledStore::remove_strays() {
  MG_ASSIGN_OR_RETURN(const std::vector<std::string> names, list());
  return remove_temporaries(names);
}

Status JournaledStore::remove_temporaries(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (is_temporary_name(name)) MG_RETURN_IF_FAILED(unless_missing(remove(name)));
  }
  return {};
}

// One listing serves both steps: no one else changes the store while it is
// held alone, so a journal not listed is not there, and a temporary listed
// that the recorded change put in place is gone, which its removal allows.
Status JournaledStore::settle_alone() {
  MG_ASSIGN_OR_RETURN(const std::vector<std::string> names, list());
  if (std::find(names.begin(), names.end(), kChangeJournalName) != names.end()) {
    MG_RETURN_IF_FAILED(complete_recorded_change());
  }
  return remove_temporaries(names);
}

Status JournaledStore::hold(Hold how) {
  MG_RETURN_IF_FAILED(lock(how));
  if (how == Hold::kExclusive) {
    const Status settled = settle_alone();
    if (!settled.ok()) unlock();
    return settled;
  }
  for (;;) {
    const Result<FileContent> journal = read(kChangeJournalName, 0);
    if (journal.code() == Code::kNotFound) return {};
    unlock();
    if (!journal.ok()) return journal.failure();
    MG_RETURN_IF_FAILED(lock(Hold::kExclusive));
    const Status settled = settle_alone();
    unlock();
    MG_RETURN_IF_FAILED(settled);
    MG_RETURN_IF_FAILED(lock(Hold::kShared));
  }
}

void JournaledStore::let_go() {
  unlock();
}

}  // namespace mg
