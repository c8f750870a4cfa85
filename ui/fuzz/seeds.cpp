// Seeds of the typed-value fuzz target: the texts, current values and units of the reader's
// test cases, behind the selector bytes the target reads first.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/fuzz/seed_writer.h"
#include "ui/tests/slider_value_cases.h"

namespace {

void typed_value_seeds(base::fuzz::Seeds& seeds) {
  std::size_t i = 0;
  for (const ui_test::TypedCase& c : ui_test::typed_cases()) {
    std::uint8_t unit = 0;
    if (c.unit == "%") unit = 1;
    if (c.unit == "s" || c.unit == "S") unit = 2;
    std::string data(10, '\0');
    data[0] = static_cast<char>(unit);
    data[1] = static_cast<char>(i++ % 7);  // decimals of the value text
    std::memcpy(data.data() + 2, &c.current, sizeof c.current);
    seeds.add(data + c.text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return base::fuzz::seed_main(argc, argv, {{"ui_typed_value_fuzz", typed_value_seeds}});
}
