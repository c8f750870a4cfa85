// The ai test program's entry. With "--mcp" first it is a bridge process, handed over as the
// product's own entry does, so that the bridge and the test application run one executable
// and its peer check passes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "ai/bridge/mcp_server.h"

int main(int argc, char** argv) {
  // A bridge started by a test that finds nothing listening starts this program with no
  // arguments as the application; that launch is one that does not come up.
  if (argc == 1 && std::getenv("ZV_BRIDGE_TEST_CHILD") != nullptr) return 0;
  if (argc > 1 && std::string_view(argv[1]) == "--mcp") {
    return photo_app::ai::run_mcp_server(
        {"zorv-photo", "Zorv Vantorra", "org.zorv.vantorra", "1.2.1"});
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
