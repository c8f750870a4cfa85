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
#include "base/tests/json_tree_maker.h"

namespace base::json {
namespace {

namespace fs = std::filesystem;
using testing::make_trees;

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
