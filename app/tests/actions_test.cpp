/*
 * Tests the photo actions through the gui registry: which names it lists, what building one from a
 * name and JSON gives, and how boxed actions compare and clone. The tests share no state and can
 * run in any order. A build yields either a boxed action or an error text, and the boxed form is
 * then checked by equality, by its name or by typed access with as().
 */
#include "app/actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/value.h"

namespace {

// The registry also lists actions outside "photo::", so the loop filters by prefix before
// counting. Adding or removing a photo action changes the expected 63.
TEST(PhotoActions, TheRegistryHoldsSixtyThreePhotoActionsWithDocsOnlyOnTheDataActions) {
  std::vector<std::string> names, documented;
  for (const gui::ActionInfo& info : gui::registered_actions()) {
    if (!info.name.starts_with("photo::")) continue;
    names.emplace_back(info.name);
    EXPECT_TRUE(info.aliases.empty()) << info.name;
    if (!info.docs.empty()) documented.emplace_back(info.name);
  }
  EXPECT_EQ(names.size(), 63u);
  // Vector equality also fixes the order: Rate has to be registered before SetLabel.
  EXPECT_EQ(documented, (std::vector<std::string>{"photo::Rate", "photo::SetLabel"}));
  EXPECT_EQ(gui::find_action("photo::Rate")->docs, "Sets the star rating of the selected photos.");
  EXPECT_EQ(gui::find_action("photo::SetLabel")->docs,
            "Sets the colour label of the selected photos (0 removes it).");
  // Names are case-sensitive; the file-manager command keeps its historical name.
  EXPECT_TRUE(gui::find_action("photo::ShowInFinder"));
  EXPECT_FALSE(gui::find_action("photo::showmap"));
}

// Gives a unit action an object with real content, so the table covers more than null and scalar
// data.
base::json::Value object_with_one_member() {
  base::json::Object o;
  o.insert("stars", base::json::Value(3.0));
  return base::json::Value(std::move(o));
}

TEST(PhotoActions, UnitActionsIgnoreAnyJsonWhileDataActionsRefuseIt) {
  struct Case {
    const char* name;
    base::json::Value data;
    std::optional<gui::BoxedAction> built;  // none: refused
    std::string error;
  };
  const std::vector<Case> cases = {
      {"photo::Pick", base::json::Value(), gui::BoxedAction(photo::Pick{}), ""},
      {"photo::Pick", base::json::Value(3.0), gui::BoxedAction(photo::Pick{}), ""},
      {"photo::Pick", object_with_one_member(), gui::BoxedAction(photo::Pick{}), ""},
      {"photo::CloseTool", base::json::Value("text"), gui::BoxedAction(photo::CloseTool{}), ""},
      {"photo::Rate", base::json::Value(3.0), std::nullopt,
       "photo::Rate cannot be built from JSON"},
      {"photo::Rate", base::json::Value(), std::nullopt, "photo::Rate cannot be built from JSON"},
      {"photo::SetLabel", base::json::Value(base::json::Object{}), std::nullopt,
       "photo::SetLabel cannot be built from JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto built = gui::build_action(c.name, c.data);
    // A set c.built selects the success branch, where the empty c.error is never compared.
    if (c.built) {
      ASSERT_TRUE(built) << built.error();
      EXPECT_EQ(*built, *c.built);
      EXPECT_EQ(built->name(), c.name);
    } else {
      ASSERT_FALSE(built);
      EXPECT_EQ(built.error(), c.error);
    }
  }
}

TEST(PhotoActions, EqualityComparesTypeAndByte) {
  const gui::BoxedAction rate3 = photo::Rate{3};
  EXPECT_EQ(rate3, gui::BoxedAction(photo::Rate{3}));
  EXPECT_NE(rate3, gui::BoxedAction(photo::Rate{4}));
  // Both hold 3, so only the type can tell them apart.
  EXPECT_NE(rate3, gui::BoxedAction(photo::SetLabel{3}));
  EXPECT_EQ(gui::BoxedAction(photo::Pick{}), gui::BoxedAction(photo::Pick{}));
  EXPECT_NE(gui::BoxedAction(photo::Pick{}), gui::BoxedAction(photo::Reject{}));
  // A copy keeps the byte.
  const gui::BoxedAction copy = rate3.clone();
  // A null result means another type is held, so this must pass before the dereference below.
  ASSERT_NE(copy.as<photo::Rate>(), nullptr);
  EXPECT_EQ(copy.as<photo::Rate>()->value, 3);
}

}  // namespace
