// The ten argument schemas: key for key against golden texts written from the tool
// descriptions, valid 2020-12 schemas to an outside validator, and in agreement with the
// reader on a table of argument objects.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/tests/json_text.h"
#include "ai/tools/tool_args.h"
#include "ai/tools/tool_table.h"
#include "base/json/write.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

namespace photo_app::ai {
namespace {

using base::json::Object;
using base::json::Value;
using testing::json;

// The golden file is one object with a member per tool name, read through a path fixed at build
// time so that the working directory does not matter.
Object golden_schemas() {
  std::ifstream in(std::string(ZV_TEST_DIR) + "/tests/data/tool_schemas.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return json(text.str()).as_object();
}

TEST(Schemas, EqualTheGoldenTextsKeyForKey) {
  const Object golden = golden_schemas();
  // The loop below goes from tools to golden entries only; the fixed count catches an entry added
  // to or lost from the file.
  ASSERT_EQ(golden.size(), 10u);
  for (const Tool& t : tool_list()) {
    SCOPED_TRACE(t.name);
    const Value* want = golden.find(t.name);
    ASSERT_NE(want, nullptr);
    // Compact texts compare member order too, which Value equality does not.
    EXPECT_EQ(base::json::write_compact(t.schema()), base::json::write_compact(*want));
  }
  // A tool without arguments still gets a closed object, with the "properties" and "required" keys
  // left out rather than empty.
  EXPECT_EQ(base::json::write_compact(args_schema<NoArgs>()),
            R"({"type":"object","additionalProperties":false})");
  EXPECT_EQ(
      base::json::write_compact(args_schema<IdArgs>()),
      R"({"type":"object","additionalProperties":false,"properties":{"id":{"type":"integer",)"
      R"("format":"int64","description":"The photo id from search_photos."}},"required":["id"]})");
  const Value adjust = args_schema<AdjustArgs>();
  // All 20 settings are optional, so the schema has no "required" key at all.
  EXPECT_EQ(adjust.as_object().find("properties")->as_object().size(), 20u);
  EXPECT_FALSE(adjust.as_object().contains("required"));
}

// The reader's verdict on arguments of the named tool.
bool reader_accepts(std::string_view tool, const Value& args) {
  // The argument type is a template parameter fixed at compile time, so the name has to be matched
  // by hand. A new tool needs its own line here, or its cases end in the failure below.
  if (tool == "app_status") return read_tool_args<NoArgs>(args).has_value();
  if (tool == "search_photos") return read_tool_args<SearchArgs>(args).has_value();
  if (tool == "get_photo") return read_tool_args<IdArgs>(args).has_value();
  if (tool == "select_photos") return read_tool_args<SelectArgs>(args).has_value();
  if (tool == "tag_photos") return read_tool_args<TagArgs>(args).has_value();
  if (tool == "apply_look") return read_tool_args<LookArgs>(args).has_value();
  if (tool == "adjust") return read_tool_args<AdjustArgs>(args).has_value();
  if (tool == "auto_tone") return read_tool_args<IdsArgs>(args).has_value();
  if (tool == "crop_straighten") return read_tool_args<CropArgs>(args).has_value();
  if (tool == "export_photos") return read_tool_args<ExportArgs>(args).has_value();
  ADD_FAILURE() << tool;
  return false;
}

TEST(Schemas, OutsideValidatorChecksThemAndAgreesWithTheReader) {
  // Importing the module is the probe: Python exits with 0 only if the import works.
  ZV_REQUIRE_TOOLS(
      base::testing::run_command("/usr/bin/python3 -c 'import jsonschema' 2>&1").status == 0,
      "Python's jsonschema is not installed");
  // Where the reader is stricter than the schema: whole numbers written with a fraction, and
  // integers past the type's range where the schema gives no maximum.
  enum Verdict { Accepted, Refused, ReaderStricter };
  struct Case {
    const char* tool;
    const char* args;
    // Accepted and Refused mean that schema and reader agree; ReaderStricter means the schema
    // accepts and the reader refuses. There is no value for the reverse, so a reader looser than
    // its schema fails the test.
    Verdict verdict;
  };
  // Several numbers sit on a type's edge: 4294967295 is the largest 32-bit unsigned value and is
  // accepted, while 4294967296, 9223372036854775808 (2^63) and 18446744073709551616 (2^64) are
  // each one past a range. 256 for quality is refused by the schema too, because a maximum is
  // given there.
  const Case cases[] = {
      {"app_status", "{}", Accepted},
      {"app_status", R"({"x":1})", Refused},
      {"search_photos", R"({"query":"beach","min_rating":3,"edited":true,"limit":10})", Accepted},
      {"search_photos", R"({"limit":-1})", Refused},
      {"search_photos", R"({"edited":"true"})", Refused},
      {"search_photos", R"({"flag":null,"label":null})", Accepted},
      {"search_photos", R"({"limit":18446744073709551616})", ReaderStricter},
      {"get_photo", R"({"id":12})", Accepted},
      {"get_photo", "{}", Refused},
      {"get_photo", R"({"id":"12"})", Refused},
      {"get_photo", R"({"id":null})", Refused},
      {"get_photo", R"({"id":12,"extra":1})", Refused},
      {"get_photo", R"({"id":2.0})", ReaderStricter},
      {"select_photos", R"({"ids":[]})", Accepted},
      {"select_photos", R"({"ids":null})", Refused},
      {"select_photos", R"({"ids":[1,"2"]})", Refused},
      {"tag_photos", R"({"ids":null,"rating":5,"add_keywords":["a"],"title":null})", Accepted},
      {"tag_photos", R"({"rating":300})", Refused},
      {"tag_photos", R"({"rating":-1})", Refused},
      {"tag_photos", R"({"rating":2.0})", ReaderStricter},
      {"tag_photos", R"({"add_keywords":[1]})", Refused},
      {"apply_look", R"({"look":"vivid","strength":50})", Accepted},
      {"apply_look", R"({"strength":50})", Refused},
      {"adjust", R"({"exposure":1,"contrast":-20.5,"black_white":true})", Accepted},
      {"adjust", R"({"exposure":1e39})", Accepted},
      {"adjust", R"({"exposure":true})", Refused},
      {"adjust", R"({"black_white":1})", Refused},
      {"auto_tone", R"({"ids":[9223372036854775807]})", Accepted},
      {"auto_tone", R"({"ids":[1.0]})", ReaderStricter},
      {"crop_straighten", R"({"id":1,"left":0,"angle":-45})", Accepted},
      {"crop_straighten", R"({"id":9223372036854775808})", ReaderStricter},
      {"export_photos", R"({"format":"png","long_edge":4294967295,"quality":88})", Accepted},
      {"export_photos", R"({"quality":256})", Refused},
      {"export_photos", R"({"long_edge":4294967296})", ReaderStricter},
  };

  Object schemas;
  for (const Tool& t : tool_list()) schemas.insert(std::string(t.name), t.schema());
  base::json::Array rows;
  // The rows keep the order of the table, which is how the script's answers are matched to cases
  // later.
  for (const Case& c : cases) rows.push_back(Object{{"tool", c.tool}, {"args", json(c.args)}});
  base::testing::TempFolder dir;
  const auto file = dir / "cases.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the script opens it.
  std::ofstream(file, std::ios::binary) << base::json::write_compact(
      Object{{"schemas", std::move(schemas)}, {"cases", std::move(rows)}});

  // Error output is merged in so that a Python traceback shows up in the failure message.
  const auto r = base::testing::run_command("/usr/bin/python3 " + std::string(ZV_TEST_DIR) +
                                            "/tests/schema_check.py " + file.string() + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  std::istringstream lines(r.output);
  std::string line;
  std::getline(lines, line);
  // The first line reports how many schemas were checked. As `schemas` is filled from the tool
  // list, this also fixes the number of tools at ten.
  EXPECT_EQ(line, "schemas 10");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args);
    // One line per case, in order. Too few lines stop the test here instead of judging a case by
    // an old answer.
    ASSERT_TRUE(std::getline(lines, line));
    // Any text other than "valid" counts as a refusal.
    const bool schema_ok = line == "valid";
    const bool reader_ok = reader_accepts(c.tool, json(c.args));
    // For {"limit":18446744073709551616} the verdict is ReaderStricter: it is not Refused, so the
    // schema must accept, and it is not Accepted, so the reader must refuse.
    EXPECT_EQ(schema_ok, c.verdict != Refused);
    EXPECT_EQ(reader_ok, c.verdict == Accepted);
  }
}

}  // namespace
}  // namespace photo_app::ai
