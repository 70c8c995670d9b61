// One object in memory mapped for it alone, its pages all made at once. A
// fresh run writes nearly all of its 150 KB run state; made page by page as
// they are first touched, each page costs a fault, and the faults cost more
// than the one call that makes them all (MAP_POPULATE, on Linux). Elsewhere,
// and should the mapping fail, the object lives on the heap.
#pragma once

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace mg {

// The object is value-initialised, as new T() makes it.
template <typename T>
class Populated {
 public:
  Populated() : mapped_(map()), object_(mapped_ != nullptr ? new (mapped_) T() : new T()) {}
  ~Populated() {
    if (mapped_ == nullptr) {
      delete object_;
      return;
    }
    object_->~T();
#ifdef __linux__
    munmap(mapped_, sizeof(T));
#endif
  }
  Populated(const Populated&) = delete;
  Populated& operator=(const Populated&) = delete;

  T& operator*() const {
    return *object_;
  }

 private:
  static void* map() {
#ifdef __linux__
    void* const memory = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
#else
    return nullptr;
#endif
  }

  void* mapped_;
  T* object_;
};

}  // namespace mg
