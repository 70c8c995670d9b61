// Writes the benchmark worlds into a directory, for whole-process runs:
// dense, sparse, one_cell and ten_cell, each under its own name.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_worlds.h"

namespace {

// An open that fails sets the stream's fail bit, which makes the write a no-op, so the one test at
// the end covers that case too. Binary mode keeps newline bytes from being translated.
bool write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// With dir "out" and name "dense" the first file is out/dense.dat. The chain stops at the first
// write that fails and leaves the earlier files in place.
bool write_world(const std::string& dir, const std::string& name, const mg::WorldFiles& world) {
  const std::string base = dir + "/" + name;
  return write(base + ".dat", world.theatre) && write(base + ".wld", world.map.bytes()) &&
         write(base + ".mis", mg::site_file(world.sites)) &&
         write(base + ".rng", world.ranges.bytes());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_worlds DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // DIR must already exist, since opening a stream creates no directories. A failed world keeps
  // the later ones from being built.
  const bool written = write_world(dir, "dense", mg::dense_world()) &&
                       write_world(dir, "sparse", mg::sparse_world()) &&
                       write_world(dir, "one_cell", mg::one_cell_world()) &&
                       write_world(dir, "ten_cell", mg::ten_cell_world());
  if (!written) std::fprintf(stderr, "bench_worlds: cannot write into %s\n", dir.c_str());
  return written ? 0 : 1;
}
