// The AI Connect end-to-end test program's entry. With "--mcp" first it is a bridge process,
// handed over as the product's own entry does, so that the assistant's bridge and the test's
// application run one executable and both ends' peer checks pass.
#include <gtest/gtest.h>

#include <string_view>

#include "app/bridge_mode.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--mcp") return photo_app::run_bridge_mode();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
