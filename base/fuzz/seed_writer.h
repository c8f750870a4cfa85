// The frame of a seed writer: a small program, built from the tests' own fixtures, that writes
// the first inputs of fuzz targets. `make fuzz` runs it once per target before the target
// starts (`writer TARGET FOLDER MAX_LEN`), and the tests run it too, so that a writer that
// breaks is noticed without a fuzz build. Seeds are build products: nothing is committed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base::fuzz {

// The seeds of one target, written as they are added (seed-000, seed-001, ...).
class Seeds {
 public:
  Seeds(std::filesystem::path folder, std::size_t max_len)
      : folder_(std::move(folder)), max_len_(max_len) {}

  // One seed: the bytes after an optional prefix (the selector bytes many targets read
  // first). A seed longer than the fuzzer reads is a mistake of the writer: the run fails.
  void add(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix = {}) {
    std::string data(prefix.begin(), prefix.end());
    data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    write(data);
  }
  void add(std::string_view text, std::initializer_list<std::uint8_t> prefix = {}) {
    add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), prefix);
  }

  std::size_t count() const { return count_; }
  bool failed() const { return failed_; }

 private:
  void write(const std::string& data) {
    if (data.size() > max_len_) {
      std::fprintf(stderr, "seed %zu has %zu bytes, more than the %zu a run reads\n", count_,
                   data.size(), max_len_);
      failed_ = true;
      return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "seed-%03zu", count_++);
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) failed_ = true;
  }

  std::filesystem::path folder_;
  std::size_t max_len_;
  std::size_t count_ = 0;
  bool failed_ = false;
};

struct SeedTarget {
  std::string_view name;
  void (*write)(Seeds&);
};

// The whole main of a writer: finds the target, empties the folder, writes its seeds. Fails
// (exit status 1) for an unknown target, a seed it could not write, or no seed at all.
inline int seed_main(int argc, char** argv, std::initializer_list<SeedTarget> targets) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TARGET FOLDER MAX_LEN\n", argc > 0 ? argv[0] : "seeds");
    return 2;
  }
  const std::string_view name = argv[1];
  for (const SeedTarget& t : targets) {
    if (t.name != name) continue;
    const std::filesystem::path folder = argv[2];
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
      return 1;
    }
    Seeds seeds(folder, std::strtoull(argv[3], nullptr, 10));
    t.write(seeds);
    if (seeds.failed() || seeds.count() == 0) {
      std::fprintf(stderr, "%s: no usable seeds written\n", argv[1]);
      return 1;
    }
    std::printf("%s: %zu seeds\n", argv[1], seeds.count());
    return 0;
  }
  std::fprintf(stderr, "%s writes no seeds for %s\n", argc > 0 ? argv[0] : "seeds", argv[1]);
  return 1;
}

}  // namespace base::fuzz
