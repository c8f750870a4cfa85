// The frame of the shell's UI tests: the kit's app (component library, brand themes, icons),
// the test descriptor and a fresh data home.
#pragma once

#include "shell/core/tests/shell_fixture.h"
#include "ui/tests/kit_fixture.h"

namespace shell::testing {

class ShellApp : public DataHome {
 protected:
  ui_test::Kit kit;
  gui::App& app() { return kit.cx.app(); }
};

}  // namespace shell::testing
