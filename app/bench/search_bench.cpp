// One keystroke in the library search on libraries of 10,000 and 100,000 photos, in the main
// window's Editor as the program starts it: the field's text changes and sends its change, the
// Editor's subscription puts the text in the filter and rebuilds the photo list on the UI
// thread, and the window draws its next frame. The keystrokes alternate between "1" and "12",
// so each one adds or takes away a character of a text that many file names hold.
//
// BM_SearchKeystroke/N: the keystroke to its next frame drawn.
// BM_SearchListOnly/N: the same list rebuilt by the library alone, without the event, the
// subscription or the frame (the part of the keystroke that is the catalogue's).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/assets.h"
#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "library/photo_list.h"

namespace {

using photo_app::editor::Editor;

photo_app::bench::BenchHome& home(int photos) {
  static std::unique_ptr<photo_app::bench::BenchHome> made;
  static int made_for = 0;
  if (made_for != photos) {
    made.reset();
    made = std::make_unique<photo_app::bench::BenchHome>("search-bench", photos);
    made_for = photos;
  }
  return *made;
}

const char* text_of(std::size_t i) {
  return i % 2 == 0 ? "1" : "12";
}

// The main window as the program starts it, with the library of `photos` open.
struct Started {
  gui::TestAppContext cx{photo_app::app_asset_source()};
  gui::TestWindow<gui::widgets::Root> window;
  gui::Entity<Editor> editor;

  explicit Started(int photos)
      : window((home(photos), photo_app::bench::start_main_window(cx))),
        editor(*photo_app::editor::main_editor(cx.app())) {
    if (!editor.read(cx.app()).state.library) std::abort();
  }
};

void BM_SearchKeystroke(benchmark::State& state) {
  Started s(static_cast<int>(state.range(0)));
  const gui::Entity<gui::widgets::InputState> input = s.editor.read(s.cx.app()).search_input;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string text = text_of(i++);
    // What a typed character does in the field: its new text, then its change event.
    input.update(s.cx.app(),
                 [&](gui::widgets::InputState& field, gui::Context<gui::widgets::InputState>& icx) {
                   field.set_value(text, icx);
                   icx.emit(gui::widgets::InputEvent{gui::widgets::InputEvent::Kind::Change});
                 });
    s.cx.run_until_parked();
    s.window.draw();
  }
  const auto& library = *s.editor.read(s.cx.app()).state.library;
  if (library.filter.text != text_of(i - 1) || library.photos.empty())
    state.SkipWithError("the search did not reach the photo list");
  state.counters["listed"] = static_cast<double>(library.photos.size());
}

void BM_SearchListOnly(benchmark::State& state) {
  Started s(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string text = text_of(i++);
    (void)s.editor.update(s.cx.app(), [&](Editor& e, gui::Context<Editor>& ecx) {
      e.state.library->filter.text = text;
      e.with_library(nullptr, ecx,
                     [](photo_app::library::EditorState& st, photo_app::library::LibraryHost& h) {
                       photo_app::library::reload_sources(*st.library, h);
                     });
    });
  }
}

// Each size's keystroke beside its floor, the smaller library first (it is made once a size).
void register_all() {
  for (int photos : {10'000, 100'000}) {
    for (auto* bench : {&BM_SearchKeystroke, &BM_SearchListOnly}) {
      benchmark::RegisterBenchmark(
          bench == &BM_SearchKeystroke ? "BM_SearchKeystroke" : "BM_SearchListOnly", bench)
          ->Arg(photos)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(20)
          ->Repetitions(3);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
