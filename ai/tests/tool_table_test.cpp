// The tool table: ten tools in their fixed order, kinds, and the exact-bytes look-up.
#include "ai/tools/tool_table.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json/write.h"

namespace photo_app::ai {
namespace {

TEST(ToolTable, TenToolsInOrderWithTheirKinds) {
  struct Row {
    std::string_view name;
    std::string_view title;
    ToolKind kind;
  };
  const Row rows[] = {
      {"app_status", "App status", ToolKind::ReadOnly},
      {"search_photos", "Search photos", ToolKind::ReadOnly},
      {"get_photo", "Get photo details", ToolKind::ReadOnly},
      {"select_photos", "Select photos", ToolKind::ReadOnly},
      {"tag_photos", "Rate, flag, label and keyword photos", ToolKind::Change},
      {"apply_look", "Apply a look", ToolKind::Change},
      {"adjust", "Adjust photos", ToolKind::Change},
      {"auto_tone", "Auto improve", ToolKind::Change},
      {"crop_straighten", "Crop and straighten", ToolKind::Change},
      {"export_photos", "Export photos", ToolKind::Export},
  };
  const auto tools = tool_list();
  ASSERT_EQ(tools.size(), 10u);
  EXPECT_EQ(tool_list().data(), tools.data());  // the same static table every time
  for (std::size_t i = 0; i < tools.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(tools[i].name, rows[i].name);
    EXPECT_EQ(tools[i].title, rows[i].title);
    EXPECT_EQ(tools[i].kind, rows[i].kind);
    // A changing tool says that it is one undo step; no other does.
    EXPECT_EQ(tools[i].description.ends_with("One undo step."), rows[i].kind == ToolKind::Change);
    EXPECT_EQ(find_tool(rows[i].name), &tools[i]);
    // Every call builds a new schema, the same each time.
    EXPECT_EQ(base::json::write_compact(tools[i].schema()),
              base::json::write_compact(tools[i].schema()));
  }
  EXPECT_EQ(static_cast<int>(ToolKind::Export), 3);
  EXPECT_EQ(sizeof(ToolKind), 1u);
  EXPECT_EQ(tools[3].description,
            "Selects photos in the app as clicking them would; changes nothing in the library.");
}

TEST(ToolTable, LookUpMatchesOnlyTheSameBytes) {
  for (std::string_view name :
       {"Adjust", "ADJUST", "adjust ", " adjust", "adjus", "adjust_photos", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(find_tool(name), nullptr);
  }
  EXPECT_EQ(find_tool(std::string_view("adjust\0", 7)), nullptr);
  EXPECT_EQ(find_tool(std::string(64, 'a')), nullptr);
  ASSERT_NE(find_tool("adjust"), nullptr);
  EXPECT_EQ(find_tool("adjust")->name, "adjust");
}

}  // namespace
}  // namespace photo_app::ai
