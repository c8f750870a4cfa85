/*
 * Makes the callbacks behind the inspector's stars, labels, flags, keyword chips and quick fixes,
 * and the tooltip of a label dot. A callback keeps the values it was made with and, when clicked,
 * passes one library command to with_editor_library, which supplies the library state and host.
 * Results that the commands return are dropped, so nothing here reacts to a command that fails.
 */
#include "app/editor/inspector_listeners.h"

#include <utility>

#include "app/editor/access.h"
#include "library/edits.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

gui::Div::ClickFn on_inspector_star_click(gui::WeakEntity<Editor> editor, std::uint8_t shown,
                                          std::uint8_t star) {
  return [editor = std::move(editor), shown, star](const gui::ClickEvent&, gui::Window& window,
                                                   gui::App& app) {
    window.stop_propagation();
    // Clicking the star that equals the shown rating clears it: with 3 shown, star 3 sends 0, star
    // 2 sends 2 and star 5 sends 5. The comparison uses the rating captured at render, not the one
    // the library holds at the click.
    const std::uint8_t rating = star == shown ? 0 : star;
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      (void)library::set_rating(s, h, rating);
    });
  };
}

gui::Div::ClickFn on_label_click(gui::WeakEntity<Editor> editor, std::uint8_t label) {
  return [editor = std::move(editor), label](const gui::ClickEvent&, gui::Window& window,
                                             gui::App& app) {
    // The label is sent as it is, without the toggle the stars have: a second click on the same
    // dot sends the same label again, and clearing takes the dot made with 0.
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      (void)library::set_label(s, h, label);
    });
  };
}

gui::AnyView label_button_tooltip(std::uint8_t label, gui::App& app) {
  const ui::texts::Texts& t = ui::texts::texts();
  // The position is the label's number, so this order must follow the label values: 0 is no
  // colour, 1 red, and so on to 5 purple.
  const std::string_view names[] = {t.no_colour,   t.label_red,  t.label_yellow,
                                    t.label_green, t.label_blue, t.label_purple};
  // The bound must match the number of names above. Label 4 gives the blue text; 9 would read past
  // the array, so it gives entry 0.
  return ui::components::tooltip::Tip::view(
      {.title = gui::SharedString(names[label < 6 ? label : 0])}, app);
}

ui::ClickHandler on_flag_click(gui::WeakEntity<Editor> editor, catalog::Flag flag) {
  return ui::click_handler([editor = std::move(editor), flag](const gui::ClickEvent&,
                                                              gui::Window& window, gui::App& app) {
    // The flag is set, not toggled; taking it off needs a button made with another flag value.
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      (void)library::flag_selection(s, h, flag);
    });
  });
}

gui::Div::ClickFn on_keyword_remove_click(std::shared_ptr<const KeywordChips> chips,
                                          std::size_t index) {
  return [chips = std::move(chips), index](const gui::ClickEvent&, gui::Window& window,
                                           gui::App& app) {
    // Held for the call: the command may replace the frame that owns this listener.
    const std::shared_ptr<const KeywordChips> held = chips;
    // A reference into the shared block, valid because `held` outlives the command. operator[]
    // checks nothing, so `index` must be in range; the block is const, so these listeners cannot
    // shift the keyword from its place between render and click.
    const std::string& keyword = held->keywords[index];
    with_editor_library(held->editor, app, window,
                        [&](library::EditorState& s, library::LibraryHost& h) {
                          (void)library::remove_keyword(s, h, keyword);
                        });
  };
}

gui::Div::ClickFn on_keyword_suggestion_click(std::shared_ptr<const KeywordChips> chips,
                                              std::size_t index) {
  return [chips = std::move(chips), index](const gui::ClickEvent&, gui::Window& window,
                                           gui::App& app) {
    // Held for the call: the command may replace the frame that owns this listener.
    const std::shared_ptr<const KeywordChips> held = chips;
    // This index counts in `suggestions`, not in `keywords`: the same number names a different
    // entry in each list.
    const std::string& keyword = held->suggestions[index];
    with_editor_library(held->editor, app, window,
                        [&](library::EditorState& s, library::LibraryHost& h) {
                          (void)library::edit_keywords(s, h, keyword);
                        });
  };
}

ui::WindowAction on_quick_fix_click(gui::WeakEntity<Editor> editor, library::QuickFix fix,
                                    std::string label) {
  return ui::window_action([editor = std::move(editor), fix, label = std::move(label)](
                               gui::Window& window, gui::App& app) {
    with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
      // `label` is passed without a move, so the callback still has its text when the button is
      // clicked again.
      library::quick_fix(s, h, fix, label);
    });
  });
}

}  // namespace photo_app::editor
