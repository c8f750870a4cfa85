/*
 * Builds the main window's key bindings from texts written into the program. Keystrokes and
 * contexts are parsed at run time: new_key_binding returns a keystroke error to its caller, while
 * the helpers behind the built-in list print the error and abort. A typing mistake in the list
 * therefore ends the program when the list is built, not when the key is pressed. Keys without a
 * modifier are bound in the photos context alone, and most ctrl chords in the window-wide one.
 */
#include "app/keymap.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/actions.h"

namespace photo_app {
namespace {

// Unwraps a parse result or ends the program. The text serves only the message, so callers pass
// the piece that was parsed: a bad context is reported by its own text, not by the keystrokes
// beside it.
template <class T, class E>
T expect_parsed(base::Result<T, E> r, std::string_view text) {
  if (!r) {
    // A string_view need not end in a zero byte, so the precision of %.*s limits the output to its
    // size; printf expects that precision as an int.
    std::fprintf(stderr, "a key binding of the program does not parse: \"%.*s\": %s\n",
                 static_cast<int>(text.size()), text.data(), r.error().message().c_str());
    std::abort();
  }
  return std::move(*r);
}

gui::ContextPredicate context_of(std::string_view text) {
  return expect_parsed(gui::ContextPredicate::parse(text), text);
}

// Either of two parses can stop the program here: the context's inside context_of, or the
// keystrokes' in the outer expect_parsed.
gui::KeyBinding make_binding(std::string_view keystrokes, gui::BoxedAction action,
                             std::string_view context) {
  return expect_parsed(new_key_binding(keystrokes, std::move(action), context_of(context)),
                       keystrokes);
}

}  // namespace

base::Result<gui::KeyBinding, gui::KeyParseError> new_key_binding(
    std::string_view keystrokes, gui::BoxedAction action,
    std::optional<gui::ContextPredicate> context) {
  // The action is moved into the parse, so it is given up even when the keystrokes fail; a caller
  // that tries again needs a new one.
  auto binding = gui::KeyBinding::parse(keystrokes, std::move(action));
  if (!binding) return base::fail(binding.error());
  // The context is added afterwards because the parse takes none; nullopt leaves the binding
  // without a context.
  binding->context = std::move(context);
  return binding;
}

gui::KeyBinding bind_remove_from_library(std::string_view keystrokes) {
  return make_binding(keystrokes, photo::RemoveFromLibrary{}, kPhotosContext);
}

// Takes the context as a parameter because the list binds this action in both: ctrl-alt-2 for the
// whole window and d for the photo areas.
gui::KeyBinding bind_show_edit(std::string_view keystrokes, std::string_view context) {
  return make_binding(keystrokes, photo::ShowEdit{}, context);
}

gui::KeyBinding bind_close_tool(std::string_view keystrokes) {
  return make_binding(keystrokes, photo::CloseTool{}, kPhotosContext);
}

gui::KeyBinding bind_loupe_view(std::string_view keystrokes) {
  return make_binding(keystrokes, photo::LoupeView{}, kPhotosContext);
}

std::vector<gui::KeyBinding> photo_window_keymap() {
  constexpr std::string_view window = kPhotoWindowContext, photos = kPhotosContext;
  std::vector<gui::KeyBinding> keys;
  // Room for the entries up to "space". The 6 ratings, 4 labels and redo that follow bring the
  // list to 60, and the vector grows for them.
  keys.reserve(49);
  keys.push_back(make_binding("ctrl-shift-i", photo::Import{}, window));
  keys.push_back(make_binding("ctrl-shift-e", photo::Export{}, window));
  keys.push_back(make_binding("ctrl-alt-shift-e", photo::ExportAgain{}, window));
  keys.push_back(make_binding("ctrl-z", photo::Undo{}, window));
  // Unlike the other ctrl chords of the list, these two work in the photo areas only.
  keys.push_back(make_binding("ctrl-a", photo::SelectAll{}, photos));
  keys.push_back(make_binding("ctrl-shift-a", photo::SelectNone{}, photos));
  keys.push_back(make_binding("ctrl-alt-1", photo::ShowLibrary{}, window));
  keys.push_back(bind_show_edit("ctrl-alt-2", window));
  keys.push_back(make_binding("ctrl-alt-3", photo::ShowMap{}, window));
  keys.push_back(make_binding("ctrl-alt-5", photo::ShowSlideshow{}, window));
  keys.push_back(make_binding("ctrl-p", photo::Print{}, window));
  keys.push_back(make_binding("ctrl-'", photo::VirtualCopy{}, window));
  keys.push_back(make_binding("ctrl-shift-c", photo::CopySettings{}, window));
  keys.push_back(make_binding("ctrl-shift-v", photo::PasteSettings{}, window));
  keys.push_back(make_binding("ctrl-alt-v", photo::PastePrevious{}, window));
  keys.push_back(make_binding("ctrl-shift-s", photo::SyncSettings{}, window));
  keys.push_back(make_binding("ctrl-shift-u", photo::AutoTone{}, window));
  keys.push_back(make_binding("ctrl-shift-r", photo::ResetPhoto{}, window));
  keys.push_back(make_binding("ctrl-[", photo::RotateLeft{}, window));
  keys.push_back(make_binding("ctrl-]", photo::RotateRight{}, window));
  keys.push_back(make_binding("ctrl-n", photo::NewAlbum{}, window));
  keys.push_back(make_binding("ctrl-alt-n", photo::NewSmartAlbum{}, window));
  keys.push_back(make_binding("ctrl-/", photo::ShowShortcuts{}, window));
  keys.push_back(make_binding("ctrl-enter", photo::PlaySlideshow{}, window));
  // Two keys for one action need two entries: white space inside one text separates keystrokes of
  // a sequence, so "backspace delete" would mean one key after the other.
  keys.push_back(bind_remove_from_library("backspace"));
  keys.push_back(bind_remove_from_library("delete"));
  keys.push_back(make_binding("g", photo::GridView{}, photos));
  keys.push_back(bind_loupe_view("e"));
  keys.push_back(make_binding("c", photo::CompareView{}, photos));
  keys.push_back(make_binding("n", photo::SurveyView{}, photos));
  keys.push_back(bind_show_edit("d", photos));
  keys.push_back(make_binding("tab", photo::TogglePanels{}, photos));
  keys.push_back(make_binding("f", photo::ToggleFilmstrip{}, photos));
  // The escape yields a single backslash, so the parser receives one character.
  keys.push_back(make_binding("\\", photo::ToggleBefore{}, photos));
  keys.push_back(make_binding("y", photo::ToggleSplit{}, photos));
  keys.push_back(make_binding("j", photo::ToggleClipping{}, photos));
  keys.push_back(make_binding("z", photo::ZoomOneToOne{}, photos));
  keys.push_back(make_binding("right", photo::NextPhoto{}, photos));
  keys.push_back(make_binding("left", photo::PreviousPhoto{}, photos));
  keys.push_back(make_binding("p", photo::Pick{}, photos));
  keys.push_back(make_binding("x", photo::Reject{}, photos));
  keys.push_back(make_binding("u", photo::Unflag{}, photos));
  keys.push_back(make_binding("v", photo::BlackWhite{}, photos));
  keys.push_back(make_binding("r", photo::CropTool{}, photos));
  keys.push_back(make_binding("q", photo::SpotsTool{}, photos));
  keys.push_back(make_binding("m", photo::MasksTool{}, photos));
  keys.push_back(bind_close_tool("escape"));
  keys.push_back(bind_close_tool("enter"));
  keys.push_back(bind_loupe_view("space"));

  constexpr std::array<std::pair<std::string_view, std::uint8_t>, 6> ratings{
      {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}}};
  // The digit is the number of stars, zero included: 3 sends Rate{3} and 0 sends Rate{0}.
  for (const auto& [key, stars] : ratings)
    keys.push_back(make_binding(key, photo::Rate{stars}, photos));

  // The labels go on where the ratings end, each numbered as its digit minus 5: 6 sends
  // SetLabel{1} and 9 sends SetLabel{4}.
  keys.push_back(make_binding("6", photo::SetLabel{1}, photos));
  keys.push_back(make_binding("7", photo::SetLabel{2}, photos));
  keys.push_back(make_binding("8", photo::SetLabel{3}, photos));
  keys.push_back(make_binding("9", photo::SetLabel{4}, photos));

  // Entry 60 of the list. Adding or removing a binding changes the count the header states, and
  // its place here is its place in the order the keymap takes.
  keys.push_back(make_binding("ctrl-y", photo::Redo{}, window));
  return keys;
}

}  // namespace photo_app
