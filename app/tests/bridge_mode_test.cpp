// Which command lines hand the process over to bridge mode.
#include "app/bridge_mode.h"

#include <gtest/gtest.h>

#include <vector>

namespace photo_app {
namespace {

TEST(BridgeMode, OnlyAnExactFirstArgumentCounts) {
  struct Case {
    std::vector<const char*> args;  // after the program name
    bool bridge;
  };
  const Case cases[] = {
      {{"--mcp"}, true},   {{"--mcp", "--later", "ignored"}, true},
      {{}, false},         {{"--MCP"}, false},
      {{"-mcp"}, false},   {{"--mcp=1"}, false},
      {{"--mcp "}, false}, {{"photo.jpg", "--mcp"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(wants_bridge_mode(c.args), c.bridge);
  }
}

}  // namespace
}  // namespace photo_app
