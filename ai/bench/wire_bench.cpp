// Reading and writing a Reply near the 8 MiB limit (20,000 search rows as its data) against
// the floor: base::json::parse and write_compact of the same body.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ai/bridge/messages.h"
#include "base/json/parse.h"
#include "base/json/write.h"

namespace {

using namespace photo_app::ai;
using base::json::Array;
using base::json::Object;
using base::json::Value;

// Hands out a frame held elsewhere and throws away what is written, so that only the
// message code is measured (a socket copies the same bytes in the kernel).
class MemoryStream final : public ByteStream {
 public:
  explicit MemoryStream(std::string_view bytes) : bytes_(bytes) {}
  base::Result<std::size_t, int> read_some(std::span<char> out) override {
    const std::size_t n = std::min(out.size(), bytes_.size() - at_);
    std::memcpy(out.data(), bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  base::Result<std::size_t, int> write_some(std::span<const char> in) override {
    written += in.size();
    return in.size();
  }
  void rewind() { at_ = 0; }
  std::size_t written = 0;

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Search result rows with long file names (some with quotation marks and non-ASCII letters
// to escape or copy), about 415 bytes each: 20,000 of them fill the frame.
Value search_rows() {
  static const char* const flags[] = {"none", "picked", "rejected"};
  static const char* const labels[] = {"none", "red", "yellow", "green", "blue", "purple"};
  Array rows;
  rows.reserve(20'000);
  for (int i = 0; i < 20'000; ++i) {
    Object row;
    row.insert("id", 100'000 + i);
    std::string file = "Holiday in the mountains \"" + std::to_string(i) + "\" – Gipfelkreuz über ";
    while (file.size() < 260) file += "der Wolkendecke am frühen Morgen ";
    file.resize(260);
    file += i % 2 == 0 ? ".jpg" : ".dng";
    row.insert("file", std::move(file));
    row.insert("copy", i % 10 == 0 ? "Copy 1" : "");
    row.insert("rating", i % 6);
    row.insert("flag", flags[i % 3]);
    row.insert("label", labels[i % 6]);
    row.insert("taken",
               i % 50 == 0 ? std::string() : "2024-05-17T10:22:" + std::to_string(10 + i % 50));
    row.insert("edited", i % 3 == 0);
    row.insert("missing", false);
    rows.push_back(std::move(row));
  }
  return Object{{"photos", std::move(rows)}};
}

struct Fixture {
  ServerMessage reply;
  std::string frame;  // prefix and body as written
  std::string body;
  Value body_value;  // the same body as a tree, for the floor

  Fixture() {
    reply = Reply{1, ToolOutput{"20000 photos found.", search_rows(), {}}};
    std::string out;
    struct Capture final : ByteStream {
      std::string& out;
      explicit Capture(std::string& o) : out(o) {}
      base::Result<std::size_t, int> read_some(std::span<char>) override { return 0; }
      base::Result<std::size_t, int> write_some(std::span<const char> in) override {
        out.append(in.data(), in.size());
        return in.size();
      }
    } capture(out);
    if (!write_server_message(capture, reply)) std::abort();
    frame = out;
    body = out.substr(4);
    body_value = *base::json::parse(body);
    if (base::json::write_compact(body_value) != body) std::abort();
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void BM_ReadReply(benchmark::State& state) {
  const Fixture& f = fixture();
  MemoryStream stream(f.frame);
  for (auto _ : state) {
    stream.rewind();
    auto m = read_server_message(stream);
    if (!m) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.body.size()));
}

void BM_ParseFloor(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto v = base::json::parse(f.body);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.body.size()));
}

// The floor with the reader's own options (repeated members refused), for reference.
void BM_ParseFloorNoDuplicates(benchmark::State& state) {
  const Fixture& f = fixture();
  base::json::ReaderOptions options;
  options.reject_duplicate_members = true;
  for (auto _ : state) {
    auto v = base::json::parse(f.body, options);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.body.size()));
}

void BM_WriteReply(benchmark::State& state) {
  const Fixture& f = fixture();
  MemoryStream stream({});
  for (auto _ : state) {
    auto w = write_server_message(stream, f.reply);
    if (!w) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.body.size()));
}

void BM_WriteFloor(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    std::string s = base::json::write_compact(f.body_value);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.body.size()));
}

BENCHMARK(BM_ParseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFloorNoDuplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteReply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
