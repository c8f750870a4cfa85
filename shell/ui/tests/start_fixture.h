// The start screen in a test window over a content whose lists the test writes out in full
// (tasks with their search words, samples with their bytes, the recent files), recording what
// it was asked to open and which actions ran.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/window.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/host.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/tour.h"

namespace shell::home::testing {

struct ListContent final : StartContent {
  std::vector<StartItem> task_list;
  std::vector<StartItem> template_list;
  std::vector<SampleInfo> sample_list;
  std::vector<std::filesystem::path> recent;
  std::vector<learn::Guide> guide_list;
  std::shared_ptr<std::vector<std::string>> runs = std::make_shared<std::vector<std::string>>();
  std::vector<std::vector<std::filesystem::path>> opened;

  // A task whose action records its key.
  StartItem task(std::string key, std::string title, std::string summary, std::string words) {
    return {.key = key,
            .title = std::move(title),
            .summary = std::move(summary),
            .words = std::move(words),
            .action = [runs = runs, key](gui::Window&, gui::App&) { runs->push_back(key); },
            .icon = "icons/image-plus.svg"};
  }

  std::string icon() const override { return "icons/aperture.svg"; }
  gui::Hsla accent_color() const override { return {0.125f, 1.0f, 0.439f, 1.0f}; }
  std::vector<StartItem> tasks() const override { return task_list; }
  std::vector<StartItem> templates() const override { return template_list; }
  std::vector<SampleInfo> samples() const override { return sample_list; }
  learn::GuideList guides() const override {
    return std::make_shared<const std::vector<learn::Guide>>(guide_list);
  }
  std::vector<std::filesystem::path> recent_files(const gui::App&) const override { return recent; }
  void open_paths(std::vector<std::filesystem::path> paths, gui::Window&, gui::App&) override {
    opened.push_back(std::move(paths));
  }
  bool can_open_path(const std::filesystem::path&) const override { return true; }
  bool offers_guides() const override { return !guide_list.empty(); }
};

struct ListHost final : DefaultHost {
  std::shared_ptr<StartContent> content;
  std::shared_ptr<StartContent> start_content() const override { return content; }
};

using ScreenWindow = gui::TestWindow<view::StartScreen>;

class StartFixture : public shell::testing::ShellApp {
 protected:
  StartFixture() {
    content = std::make_shared<ListContent>();
    auto host = std::make_shared<ListHost>();
    host->content = content;
    set_host(app(), host);
  }

  // The screen, with the keyboard focus on it as the application gives it at start.
  ScreenWindow open(gui::Size<> size = {1200, 800}) {
    ScreenWindow w = kit.cx.open_window<view::StartScreen>(size, [](gui::Window& win, gui::App& a) {
      return view::new_start_screen(win, a, view::SearchPlaceholder::TasksFiles);
    });
    kit.settle();
    w.window().focus(w.root().read(app()).focus_handle);
    kit.settle();
    return w;
  }
  void render(ScreenWindow& w) {
    w.root().update(app(),
                    [](view::StartScreen&, gui::Context<view::StartScreen>& cx) { cx.notify(); });
    kit.settle();
  }
  void go_to(ScreenWindow& w, view::Page page) {
    w.root().update(app(), [page](view::StartScreen& s, gui::Context<view::StartScreen>& cx) {
      s.select_page(page, cx);
    });
    kit.settle();
  }
  // Clicks into the search field and types `text`.
  void type_query(ScreenWindow& w, std::string_view text) {
    ASSERT_TRUE(w.click("start-search"));
    kit.settle();
    w.type_text(text);
    kit.settle();
  }
  std::string query(ScreenWindow& w) {
    return w.root().read(app()).search_input.read(app()).value();
  }
  // Tabs until `id` holds the keyboard focus; false after 60 stops.
  bool tab_to(ScreenWindow& w, std::string_view id) {
    for (int i = 0; i < 60; ++i) {
      if (auto e = w.find(id); e && e->focused) return true;
      if (!w.keystrokes("tab")) return false;
      kit.settle();
    }
    return false;
  }

  std::shared_ptr<ListContent> content;
};

}  // namespace shell::home::testing
