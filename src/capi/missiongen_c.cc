/*
 * Wraps the C++ generator and its file stores in plain C functions, turning C++ results into
 * status codes, malloc'd buffers and plain structs. A caller first makes a file set, over memory
 * or over a directory, then reads, writes or runs against it, and frees it last. The functions
 * that return a status work inside a common wrapper that clears the thread's error text, runs the
 * work and turns a failed allocation into a status. Single file operations take a hold on the
 * store for their duration, which nests inside a hold the caller already has. Output parameters
 * are filled only once the work has succeeded, and the variants that allocate their result rely on
 * this.
 */
#include "capi/missiongen_c.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/directory_files.h"
#include "base/held_store.h"
#include "base/memory_files.h"
#include "capi/nested_holds.h"
#include "driver/missiongen.h"
#include "output/mission_layout.h"

// The raw pointer owns nothing: it refers to the object handed to store, so it is good only as
// long as store is. A null memory is how the code tells a directory set from one in memory.
struct mg_files {
  std::unique_ptr<mg::NestedHolds> store;
  mg::MemoryFiles* memory = nullptr;  // the store, when its files are in memory
};

namespace {

// Each thread has its own, so that calls on different threads do not see
// each other's errors.
thread_local std::string last_error;

// Passes the status through, so that a caller can record the text and return in one statement.
mg_status fail(mg_status status, std::string message) {
  last_error = std::move(message);
  return status;
}

// Nothing of C++ may leave through a C function, and the only exception the
// generator and the standard library throw at it is running out of memory.
template <typename Body>
mg_status guarded(Body body) {
  try {
    // Clearing first is what makes the text empty after a call that succeeds; body then sets it
    // only through fail.
    last_error.clear();
    return body();
  } catch (const std::bad_alloc&) {
    return fail(MG_ERR_MEMORY, "out of memory");
  }
}

// A copy in memory from malloc, for the caller to free with mg_free: the
// bytes and a zero byte after them.
mg_status copy_out(std::string_view bytes, char** out) {
  // The extra byte means that even empty input gives a real allocation, so a null result here can
  // only mean that memory ran out. Empty bytes come back as a single zero byte.
  char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (copy == nullptr) return fail(MG_ERR_MEMORY, "out of memory");
  std::memcpy(copy, bytes.data(), bytes.size());
  copy[bytes.size()] = '\0';
  *out = copy;
  return MG_OK;
}

// A struct of the library's, from malloc, that fill completes; *out is
// null unless it does.
template <typename Struct, typename Fill>
mg_status allocated(Struct** out, Fill fill) {
  if (out == nullptr) return fail(MG_ERR_ARGUMENT, "nowhere to put the result");
  *out = nullptr;
  // calloc pairs with the std::free that later releases the struct, both below and in the caller's
  // free function.
  Struct* made = static_cast<Struct*>(std::calloc(1, sizeof(Struct)));
  if (made == nullptr) return fail(MG_ERR_MEMORY, "out of memory");
  const mg_status status = fill(made);
  if (status != MG_OK) {
    // Frees the struct alone. That is enough because the fill functions used here store pointers
    // in it only as their last step, so a failed fill leaves nothing else to release.
    std::free(made);
    return status;
  }
  *out = made;
  return MG_OK;
}

// A file operation's failure as the interface reports it: a missing file as
// such, every other trouble as an I/O error, with the system's reason.
mg_status fail_file(const mg::Status& status, const std::string& what) {
  const mg::Failure& failure = status.failure();
  // An os_error of 0 means the system gave no reason, and the message then ends after what.
  const std::string reason = failure.os_error == 0 ? "" : std::string(": ") + failure.os_message();
  return fail(status.code() == mg::Code::kNotFound ? MG_ERR_NOT_FOUND : MG_ERR_IO, what + reason);
}

// A name a file of the set may have: one of its own directory's; MG_OK or
// the error.
mg_status check_name(const mg_files* files, const char* name) {
  if (files == nullptr) return fail(MG_ERR_ARGUMENT, "no file set given");
  if (name == nullptr || *name == '\0') return fail(MG_ERR_ARGUMENT, "no file name given");
  // Keeps names inside the set: one with a path in it could otherwise reach files outside a
  // directory set.
  if (!mg::is_file_name_part(name)) {
    return fail(MG_ERR_ARGUMENT, std::string("not a name of the set's own files: ") + name);
  }
  return MG_OK;
}

// The caller's pointer is assigned only after both allocations have succeeded, so running out of
// memory leaves it as it was.
mg_status new_set(std::unique_ptr<mg::FileStore> store, mg::MemoryFiles* memory, mg_files** out) {
  *out = new mg_files{std::make_unique<mg::NestedHolds>(std::move(store)), memory};
  return MG_OK;
}

void copy_site(const mg::Site& site, mg_site& out) {
  out.stmp = site.stmp;
  out.group = site.group;
  out.kind_bits = site.kind_bits;
  for (int k = 0; k < 10; ++k) {
    out.elements[k].element_id = site.elements[k].element_id;
    // The size is taken from the destination array, so the two layouts must keep this field
    // equally long.
    std::memcpy(out.elements[k].rest, site.elements[k].rest, sizeof out.elements[k].rest);
  }
  out.aux_word = site.aux_word;
  out.offset_x = site.offset_x;
  out.offset_y = site.offset_y;
  out.cell = site.cell;
  out.mark_bits = site.mark_bits;
  std::memcpy(out.tail, site.tail, sizeof out.tail);
}

void copy_mission(const mg::MissionFile& mission, mg_mission& out) {
  // Zeroes the whole struct first; the world names below count on it for their final zero.
  out = mg_mission{};
  // Sized by the source, which is one byte shorter than the destination: two bytes go into three,
  // and the third stays zero as the terminator. Using sizeof out.world_name_2 would read past the
  // source and lose the terminator.
  std::memcpy(out.world_name_2, mission.world_name_2, sizeof mission.world_name_2);
  std::memcpy(out.group_row, mission.group_row, sizeof out.group_row);
  // The group is not stored as a number in the mission; it is worked out from the four header
  // bytes.
  out.group = mg::group_of_row(mission.group_row);
  std::memcpy(out.world_name_3, mission.world_name_3, sizeof mission.world_name_3);
  out.zero = mission.zero;
  for (int k = 0; k < 4; ++k) out.fixed_words[k] = mission.fixed_words[k];
  out.seed = mission.seed;
  out.mode = mission.mode;
  out.mission_number = mission.mission_number;
  out.mission_count = mission.mission_count;
  for (int k = 0; k < 4; ++k) {
    const mg::Waypoint& waypoint = mission.waypoints[k];
    out.waypoints[k] = {waypoint.x, waypoint.y, waypoint.fine_x, waypoint.fine_y};
  }
  // Slot k and site k belong together, so one index serves both arrays. The waypoints have their
  // own loop because there are four of them.
  for (int k = 0; k < 3; ++k) {
    const mg::TargetSlot& slot = mission.target_slots[k];
    out.target_slots[k] = {slot.tag, slot.site_index, slot.base_index, slot.fine_x, slot.fine_y};
    copy_site(mission.sites[k], out.sites[k]);
  }
}

}  // namespace

// Two macros are needed because # takes its argument unexpanded. Passing through MG_VERSION_TEXT
// first turns MG_VERSION_MAJOR into 1, and the adjacent literals then join into "1.0.0"; applied
// directly, # would give the text "MG_VERSION_MAJOR".
#define MG_TEXT_OF(number) #number
#define MG_VERSION_TEXT(major, minor, patch) \
  MG_TEXT_OF(major) "." MG_TEXT_OF(minor) "." MG_TEXT_OF(patch)

extern "C" {

const char* mg_version(void) {
  return MG_VERSION_TEXT(MG_VERSION_MAJOR, MG_VERSION_MINOR, MG_VERSION_PATCH);
}

// Not run through guarded, which would clear the very text being asked for. The pointer leads into
// this thread's string, so a caller that wants to keep the text copies it before its next call.
const char* mg_last_error(void) {
  return last_error.c_str();
}

void mg_free(void* pointer) {
  std::free(pointer);
}

mg_status mg_files_new_memory(mg_files** files) {
  return guarded([&] {
    if (files == nullptr) return fail(MG_ERR_ARGUMENT, "nowhere to put the file set");
    auto memory = std::make_unique<mg::MemoryFiles>();
    // Taken before the move below, which leaves memory null.
    mg::MemoryFiles* held = memory.get();
    return new_set(std::move(memory), held, files);
  });
}

mg_status mg_files_new_directory(const char* path, mg_files** files) {
  return guarded([&] {
    if (path == nullptr || files == nullptr) {
      return fail(MG_ERR_ARGUMENT, "no directory or nowhere to put the file set");
    }
    // The store itself takes a directory it cannot open as one whose every
    // file fails; a caller is better told at once.
    auto store = std::make_unique<mg::DirectoryFiles>(path);
    // On failure the store is dropped here and *files is not written.
    if (const mg::Status opened = store->opened(); !opened.ok()) {
      return fail(MG_ERR_IO, std::string("cannot open directory ") + path + ": " +
                                 opened.failure().os_message());
    }
    return new_set(std::move(store), nullptr, files);
  });
}

void mg_files_free(mg_files* files) {
  delete files;
}

mg_status mg_files_hold(mg_files* files) {
  return guarded([&] {
    if (files == nullptr) return fail(MG_ERR_ARGUMENT, "no file set given");
    const mg::Status held = files->store->hold(mg::Hold::kExclusive);
    if (!held.ok()) return fail_file(held, "cannot hold the file set");
    return MG_OK;
  });
}

void mg_files_let_go(mg_files* files) {
  // Leaves the thread's error text alone, so a caller can let go after a failed call and still
  // read why it failed.
  if (files != nullptr) files->store->let_go();
}

mg_status mg_files_write(mg_files* files, const char* name, const void* bytes, size_t size) {
  return guarded([&] {
    if (const mg_status status = check_name(files, name); status != MG_OK) return status;
    if (bytes == nullptr && size != 0) return fail(MG_ERR_ARGUMENT, "no bytes given");
    // Null bytes get this far only with size 0, and give an empty file.
    const std::string_view content(static_cast<const char*>(bytes), bytes == nullptr ? 0 : size);
    // A local of the whole body, so the hold is still in place while replace runs.
    const mg::HeldStore held(*files->store, mg::Hold::kExclusive);
    if (!held.status().ok()) return fail_file(held.status(), std::string("cannot write ") + name);
    const mg::Status written = files->store->replace(name, content);
    if (!written.ok()) return fail_file(written, std::string("cannot write ") + name);
    return MG_OK;
  });
}

mg_status mg_files_read(mg_files* files, const char* name, char** bytes, size_t* size) {
  return guarded([&] {
    if (const mg_status status = check_name(files, name); status != MG_OK) return status;
    if (bytes == nullptr || size == nullptr) {
      return fail(MG_ERR_ARGUMENT, "nowhere to put the bytes");
    }
    // Reading asks for a shared hold, where writing and removing ask for an exclusive one.
    const mg::HeldStore held(*files->store, mg::Hold::kShared);
    if (!held.status().ok()) return fail_file(held.status(), std::string("cannot read ") + name);
    const mg::Result<mg::FileContent> content = files->store->read(name, mg::kWholeFile);
    if (!content.ok()) return fail_file(content.status(), std::string("cannot read ") + name);
    // The size is set only after the copy succeeds, so a failure leaves both of the caller's
    // outputs untouched.
    if (const mg_status status = copy_out(content->bytes, bytes); status != MG_OK) return status;
    *size = content->bytes.size();
    return MG_OK;
  });
}

mg_status mg_files_remove(mg_files* files, const char* name) {
  return guarded([&] {
    if (const mg_status status = check_name(files, name); status != MG_OK) return status;
    const mg::HeldStore held(*files->store, mg::Hold::kExclusive);
    if (!held.status().ok()) return fail_file(held.status(), std::string("cannot remove ") + name);
    const mg::Status removed = files->store->remove(name);
    if (!removed.ok()) return fail_file(removed, std::string("cannot remove ") + name);
    return MG_OK;
  });
}

mg_status mg_files_names(const mg_files* files, char** names) {
  return guarded([&] {
    if (files == nullptr || names == nullptr) {
      return fail(MG_ERR_ARGUMENT, "no file set or nowhere to put the names");
    }
    if (files->memory == nullptr) {
      return fail(MG_ERR_ARGUMENT, "a directory's files are listed by the directory itself");
    }
    // Names "a" and "b" make the four bytes a, 0, b, 0, and copy_out's own zero makes the fifth.
    // An empty set yields just that one zero byte, which a reader takes as the end at once.
    std::string block;
    for (const auto& [name, content] : files->memory->files()) {
      block += name;
      block += '\0';
    }
    // copy_out adds the zero byte of the empty name that ends the block.
    return copy_out(block, names);
  });
}

mg_status mg_run(mg_files* files, size_t argc, const char* const* argv, mg_outcome* outcome) {
  return guarded([&] {
    if (files == nullptr || outcome == nullptr || (argv == nullptr && argc != 0)) {
      return fail(MG_ERR_ARGUMENT, "no file set, arguments or outcome given");
    }
    std::vector<std::string> arguments;
    for (size_t i = 0; i < argc; ++i) {
      if (argv[i] == nullptr) {
        // The number counts from 0, as argv does here, without the program's name.
        return fail(MG_ERR_ARGUMENT, "argument " + std::to_string(i) + " is null");
      }
      arguments.emplace_back(argv[i]);
    }
    // A run that fails in its own terms still comes back as an outcome, with its exit code, and
    // this function then returns MG_OK.
    const mg::RunOutcome run = mg::run_generator(arguments, *files->store);
    char* console = nullptr;
    if (const mg_status status = copy_out(run.console, &console); status != MG_OK) return status;
    char* cause = nullptr;
    if (const mg_status status = copy_out(run.cause, &cause); status != MG_OK) {
      // The console copy has not reached the caller yet, so nobody else could free it.
      std::free(console);
      return status;
    }
    *outcome = {run.exit_code, run.key_wait ? 1 : 0, console, run.console.size(), cause};
    return MG_OK;
  });
}

mg_status mg_run_new(mg_files* files, size_t argc, const char* const* argv, mg_outcome** outcome) {
  // made is known to be non-null inside fill, so mg_run's check of its outcome concerns only its
  // direct callers.
  return allocated(outcome, [&](mg_outcome* made) { return mg_run(files, argc, argv, made); });
}

// Frees the struct itself too, so it fits only an outcome from mg_run_new. One filled by mg_run
// lives in the caller's storage, where only console and cause came from malloc.
void mg_outcome_free(mg_outcome* outcome) {
  if (outcome == nullptr) return;
  std::free(outcome->console);
  std::free(outcome->cause);
  std::free(outcome);
}

mg_status mg_decode_mission(const void* bytes, size_t size, mg_mission* mission) {
  return guarded([&] {
    if ((bytes == nullptr && size != 0) || mission == nullptr) {
      return fail(MG_ERR_ARGUMENT, "no bytes or nowhere to put the mission");
    }
    // Null bytes with size 0 pass the check above as an empty view, and so end as a format error
    // rather than an argument error.
    const std::optional<mg::MissionFile> decoded =
        mg::decode_mission({static_cast<const char*>(bytes), bytes == nullptr ? 0 : size});
    if (!decoded) {
      return fail(MG_ERR_FORMAT, "a mission file is " + std::to_string(mg::kMissionFileSize) +
                                     " bytes, these are " + std::to_string(size));
    }
    // Reached only with a decoded mission, so after an error the caller's struct keeps its old
    // content.
    copy_mission(*decoded, *mission);
    return MG_OK;
  });
}

// mg_mission holds no pointers, which is why a plain mg_free releases all of it, without a free
// function of its own as the outcome has.
mg_status mg_decode_mission_new(const void* bytes, size_t size, mg_mission** mission) {
  return allocated(mission, [&](mg_mission* made) { return mg_decode_mission(bytes, size, made); });
}

}  // extern "C"
