/*
 * Routes the events of the Editor's text inputs to the library. A table pairs each input with a
 * handler, and one shared wrapper subscribes them all: on an event it reads the input's current
 * text, enters an Editor update and calls the handler there. Each handler first filters by event
 * kind, then makes its change through with_library. The handlers hold no state between events;
 * what persists is the subscriptions stored on the Editor and the search text stored in the
 * library's filter.
 */
#include "app/editor/text_inputs.h"

#include <optional>
#include <string>

#include "app/editor/access.h"
#include "app/editor/listeners.h"
#include "library/albums.h"
#include "library/edits.h"
#include "library/photo_list.h"

namespace photo_app::editor {

namespace {

using gui::widgets::InputEvent;
using gui::widgets::InputState;
using Kind = InputEvent::Kind;

// Return followed later by leaving the field passes twice, so a committing handler can run again
// with unchanged text.
bool commits(const InputEvent& event) {
  return event.kind == Kind::PressEnter || event.kind == Kind::Blur;
}

using Body = void (*)(Editor&, const InputEvent&, std::string_view, gui::Window&,
                      gui::Context<Editor>&);

// The callback holds the input weakly, so a subscription stored on the Editor does not itself keep
// the input alive.
gui::Subscription subscribe(const gui::Entity<InputState>& input, Body body, gui::Window& window,
                            gui::Context<Editor>& cx) {
  return input_subscription<InputEvent>(
      cx, input, cx.weak_entity(), window.handle().window_id(),
      [body, field = input.downgrade()](gui::Window& w, gui::App& app,
                                        const gui::WeakEntity<Editor>& editor,
                                        const InputEvent& event) {
        std::optional<gui::Entity<InputState>> input = field.upgrade();
        if (!input) return;
        // An owned copy: the handler receives a view of it, which must stay valid even when
        // on_keyword_input clears the field during the call. A handler must not keep that view
        // after returning.
        const std::string text = input->read(app).value();
        with_editor_update(editor, app, w,
                           [&](Editor& e, gui::Window& win, gui::Context<Editor>& c) {
                             body(e, event, text, win, c);
                           });
      });
}

}  // namespace

void subscribe_text_inputs(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const std::pair<const gui::Entity<InputState>*, Body> inputs[] = {
      {&editor.search_input, &on_search_input},
      {&editor.title_input, &on_title_input},
      {&editor.caption_input, &on_caption_input},
      {&editor.keyword_input, &on_keyword_input},
      {&editor.rule_keyword_input, &on_smart_album_input},
      {&editor.rule_camera_input, &on_smart_album_input_2},
  };
  // Appends without clearing, so this must run once per Editor; a second call would have every
  // event handled twice.
  for (const auto& [input, body] : inputs)
    editor.input_subscriptions.push_back(subscribe(*input, body, window, cx));
}

void on_search_input(Editor& editor, const InputEvent& event, std::string_view text,
                     gui::Window& window, gui::Context<Editor>& cx) {
  if (event.kind != Kind::Change) return;
  // With no library open the text is stored nowhere and only the redraw below happens. The check
  // also covers the dereference of s.library in the reload.
  if (editor.state.library) {
    // Every keystroke runs the list query again, on this thread: no delay, no minimum length.
    editor.state.library->filter.text = std::string(text);
    editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::reload_sources(*s.library, h);
    });
  }
  cx.notify();
}

void on_title_input(Editor& editor, const InputEvent& event, std::string_view text,
                    gui::Window& window, gui::Context<Editor>& cx) {
  // Empty text is not filtered out: emptying the field and leaving it passes an empty title on.
  if (!commits(event)) return;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_title_or_caption(s, h, library::TextField::Title, text);
  });
}

void on_caption_input(Editor& editor, const InputEvent& event, std::string_view text,
                      gui::Window& window, gui::Context<Editor>& cx) {
  if (!commits(event)) return;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_title_or_caption(s, h, library::TextField::Caption, text);
  });
}

void on_keyword_input(Editor& editor, const InputEvent& event, std::string_view text,
                      gui::Window& window, gui::Context<Editor>& cx) {
  if (event.kind == Kind::Change) {
    cx.notify();
    return;
  }
  // Blur stops here, so half-typed keywords stay in the field when the focus moves away.
  if (event.kind != Kind::PressEnter) return;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::edit_keywords(s, h, text);
  });
  // The input's own clear sends no change: the Editor redraws the emptied field itself.
  editor.keyword_input.update(cx,
                              [](InputState& f, gui::Context<InputState>& fcx) { f.clear(fcx); });
  cx.notify();
}

void on_smart_album_input(Editor& editor, const InputEvent& event, std::string_view text,
                          gui::Window& window, gui::Context<Editor>& cx) {
  if (!commits(event)) return;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    // The flag picks the rule: true for the keyword rule's input, false in on_smart_album_input_2
    // for the camera rule's.
    library::set_smart_album_text(s, h, true, text);
  });
}

void on_smart_album_input_2(Editor& editor, const InputEvent& event, std::string_view text,
                            gui::Window& window, gui::Context<Editor>& cx) {
  if (!commits(event)) return;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_smart_album_text(s, h, false, text);
  });
}

}  // namespace photo_app::editor
