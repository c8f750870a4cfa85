// What the six single-line inputs the Editor makes do with their text: the library search
// applies every change at once; title, caption and the two smart album rules commit on Return
// and when the input loses the focus; the keyword input adds its keywords on Return only and is
// emptied then. Each subscription takes the input's whole text at the moment of the event and
// keeps none of its own. UI thread only.
#pragma once

#include "app/editor/editor.h"
#include "gui/widgets/input.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The six subscriptions, appended to the Editor's input_subscriptions in the inputs' order:
// search, title, caption, keywords, keyword rule, camera rule. Each ends with the first event
// after its input or the Editor is gone.
void subscribe_text_inputs(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The subscriptions' bodies, inside an update of the Editor with the input's text.
void on_search_input(Editor& editor, const gui::widgets::InputEvent& event, std::string_view text,
                     gui::Window& window, gui::Context<Editor>& cx);
void on_title_input(Editor& editor, const gui::widgets::InputEvent& event, std::string_view text,
                    gui::Window& window, gui::Context<Editor>& cx);
void on_caption_input(Editor& editor, const gui::widgets::InputEvent& event, std::string_view text,
                      gui::Window& window, gui::Context<Editor>& cx);
void on_keyword_input(Editor& editor, const gui::widgets::InputEvent& event, std::string_view text,
                      gui::Window& window, gui::Context<Editor>& cx);
void on_smart_album_input(Editor& editor, const gui::widgets::InputEvent& event,
                          std::string_view text, gui::Window& window, gui::Context<Editor>& cx);
void on_smart_album_input_2(Editor& editor, const gui::widgets::InputEvent& event,
                            std::string_view text, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
