#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/json/parse.h"
#include "base/json/write.h"

namespace base::json {
namespace {

namespace fs = std::filesystem;

// Random trees of every kind, with the number and string values a writer gets wrong most
// easily: extreme and subnormal floats, widened 32-bit floats, the integer limits, escapes,
// control characters and code points of every UTF-8 length.
class TreeMaker {
 public:
  explicit TreeMaker(std::uint64_t seed) : rng_(seed) {}

  Value make(int depth) {
    const int pick = static_cast<int>(rng_() % (depth > 0 ? 9 : 6));
    switch (pick) {
      case 0:
        return Value();
      case 1:
        return Value(rng_() % 2 == 0);
      case 2:
        return integer();
      case 3:
        return Value(number());
      case 4:
        return Value(text());
      case 5:
        return Value(number());
      case 6:
      case 7: {
        if (pick == 6) {
          Array a;
          const std::size_t n = rng_() % 6;
          for (std::size_t i = 0; i < n; ++i) a.push_back(make(depth - 1));
          return a;
        }
        [[fallthrough]];
      }
      default: {
        Object o;
        const std::size_t n = rng_() % 6;
        for (std::size_t i = 0; i < n; ++i) o.insert(text(), make(depth - 1));
        return o;
      }
    }
  }

 private:
  Value integer() {
    switch (rng_() % 4) {
      case 0:
        return Value(static_cast<std::int64_t>(rng_()) | std::int64_t{-1} << 63);
      case 1:
        return Value(rng_());
      case 2:
        return Value(std::numeric_limits<std::int64_t>::min());
      default:
        return Value(static_cast<std::uint64_t>(rng_() % 1000));
    }
  }

  double number() {
    while (true) {
      switch (rng_() % 5) {
        case 0: {
          const std::uint64_t bits = rng_();
          double d;
          std::memcpy(&d, &bits, sizeof d);
          if (std::isfinite(d)) return d;
          break;
        }
        case 1: {
          const auto bits = static_cast<std::uint32_t>(rng_());
          float f;
          std::memcpy(&f, &bits, sizeof f);
          if (std::isfinite(f)) return f;
          break;
        }
        case 2:
          return static_cast<double>(static_cast<std::int64_t>(rng_() % 20001) - 10000) / 100;
        case 3: {
          const double special[] = {
              0.0,  -0.0, 5e-324, 2.2250738585072014e-308,  1.7976931348623157e308, 1e15, 1e16,
              1e-5, 1e-6, 0.1,    static_cast<double>(0.1f)};
          return special[rng_() % std::size(special)];
        }
        default:
          return std::ldexp(static_cast<double>(rng_() % 1000000),
                            static_cast<int>(rng_() % 200) - 100);
      }
    }
  }

  std::string text() {
    std::string s;
    const std::size_t n = rng_() % 8;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t cp;
      switch (rng_() % 6) {
        case 0:
          cp = static_cast<std::uint32_t>(rng_() % 0x20);
          break;
        case 1:
          cp = "\"\\/ab\x7f"[rng_() % 6];
          break;
        case 2:
          cp = 0x80 + static_cast<std::uint32_t>(rng_() % 0x780);
          break;
        case 3:
          cp = 0x800 + static_cast<std::uint32_t>(rng_() % 0xf800);
          break;
        case 4:
          cp = 0x10000 + static_cast<std::uint32_t>(rng_() % 0x100000);
          break;
        default:
          cp = 0x20 + static_cast<std::uint32_t>(rng_() % 0x5f);
          break;
      }
      if (cp >= 0xd800 && cp <= 0xdfff) cp = 'x';
      append_code_point(s, cp);
    }
    return s;
  }

  static void append_code_point(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xc0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xe0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      s += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      s += static_cast<char>(0xf0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      s += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }

  std::mt19937_64 rng_;
};

std::vector<Value> make_trees(std::uint64_t seed, int count) {
  TreeMaker maker(seed);
  std::vector<Value> trees;
  for (int i = 0; i < count; ++i) trees.push_back(maker.make(1 + i % 5));
  return trees;
}

// Equal values, and the same member order: the compact text says both at once, since it is
// canonical (one text per tree).
void expect_same_tree(const Value& got, const Value& want) {
  EXPECT_EQ(got, want);
  EXPECT_EQ(write_compact(got), write_compact(want));
}

TEST(JsonRoundTrip, OwnReaderReadsOwnWriterBack) {
  for (const Value& tree : make_trees(11, 3000)) {
    for (const std::string& text : {write_compact(tree), write_pretty(tree)}) {
      SCOPED_TRACE(text);
      const auto back = parse(text);
      ASSERT_TRUE(back.has_value()) << back.error().message();
      expect_same_tree(*back, tree);
    }
  }
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zv-json-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Python's json module reads every text our writer produces (compact and indented) to the
// same structure. It writes each document back in its own form (ASCII only, with surrogate
// pair escapes), which our reader then reads to the original tree: same kinds, values, order.
TEST(JsonRoundTrip, PythonReadsOwnWriterAlike) {
  ASSERT_TRUE(fs::exists("/usr/bin/python3")) << "python3 is installed by scripts/install-deps.sh";
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::vector<Value> trees = make_trees(23, 1500);
  std::vector<std::string> texts;
  for (const Value& t : trees) {
    texts.push_back(write_compact(t));
    texts.push_back(write_pretty(t));
  }
  {
    std::ofstream in(dir.path() / "in.bin", std::ios::binary);
    for (const std::string& t : texts) in << t << '\0';
  }
  {
    std::ofstream script(dir.path() / "check.py");
    script << "import json, sys\n"
              "docs = open(sys.argv[1], 'rb').read().split(b'\\0')[:-1]\n"
              "with open(sys.argv[2], 'w', encoding='ascii') as out:\n"
              "    for d in docs:\n"
              "        out.write(json.dumps(json.loads(d.decode('utf-8'))) + '\\n')\n";
  }
  const std::string cmd = "/usr/bin/python3 '" + (dir.path() / "check.py").string() + "' '" +
                          (dir.path() / "in.bin").string() + "' '" +
                          (dir.path() / "out.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::ifstream out(dir.path() / "out.txt");
  std::string line;
  std::size_t n = 0;
  while (std::getline(out, line)) {
    ASSERT_LT(n, texts.size());
    SCOPED_TRACE(texts[n]);
    const auto back = parse(line);
    ASSERT_TRUE(back.has_value()) << line << ": " << back.error().message();
    expect_same_tree(*back, trees[n / 2]);
    ++n;
  }
  EXPECT_EQ(n, texts.size());
}

}  // namespace
}  // namespace base::json
