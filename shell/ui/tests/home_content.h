// A start-screen content made to order: so many tasks, sizes, templates, tools, samples and
// guides, a recent list, and a record of what it was asked to open and which actions ran.
// Shared by the start screen's tests, the gallery and the benchmark. UI thread only.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/ui/host.h"

namespace shell::home::testing {

// Public fields decide the answers, so a test changes a count and renders again to see the effect.
// The getters are const yet fill the mutable caches below without a lock. What happened is kept
// apart from the offers: actions write to `runs`, `open_paths` writes to `opened`.
struct HomeContent final : StartContent {
  std::size_t task_count = 7;
  std::size_t size_count = 0;
  bool custom = false;
  std::optional<std::string> custom_label;
  std::size_t template_count = 0;
  std::vector<std::size_t> tool_groups_sizes;  // tools per group
  std::size_t sample_count = 7;
  std::size_t guide_count = 3;
  std::vector<std::filesystem::path> recent;
  gui::Hsla accent{0.125f, 1.0f, 0.439f, 1.0f};
  bool welcome = false;  // the welcome sheet is wanted (while the user is not welcomed)

  // What happened: the actions run ("task-3", "preset-custom"), the paths opened per call.
  std::shared_ptr<std::vector<std::string>> runs = std::make_shared<std::vector<std::string>>();
  std::vector<std::vector<std::filesystem::path>> opened;

  // The action holds its own reference to `runs`, so it can still run after this content is gone.
  // Clear the vector between steps rather than replacing the pointer: items already cached would
  // go on writing to the old one.
  StartAction record(std::string what) const {
    return
        [runs = runs, what = std::move(what)](gui::Window&, gui::App&) { runs->push_back(what); };
  }
  // Each list is made once for its size, as an application keeps its offers, and copied out
  // per question.
  template <class T>
  struct Made {
    // The count that `list` was made for. It is empty until the first question, so it equals no
    // count, not even 0, and the first question always builds the list.
    std::optional<std::size_t> size;
    std::vector<T> list;
  };
  mutable Made<StartItem> made_tasks, made_sizes, made_templates;
  mutable Made<SampleInfo> made_samples;
  mutable learn::GuideList made_guides;
  mutable std::optional<std::vector<std::size_t>> made_tool_sizes;
  mutable std::vector<ToolGroup> made_tools;

  // Only the count is compared, not `kind` or `icon`, so each cache has to serve a single kind.
  // For "task" and 2 it makes the keys task0 and task1 with the titles "task 1" and "task 2";
  // running the second item's action records "task1".
  std::vector<StartItem> items(Made<StartItem>& made, std::string_view kind, std::size_t n,
                               std::string_view icon) const {
    if (made.size == n) return made.list;
    made.list.clear();
    for (std::size_t i = 0; i < n; ++i) {
      made.list.push_back({.key = fmt::format("{}{}", kind, i),
                           .title = fmt::format("{} {}", kind, i + 1),
                           .summary = fmt::format("What {} {} is for.", kind, i + 1),
                           .words = "",
                           .action = record(fmt::format("{}{}", kind, i)),
                           .icon = std::string(icon)});
    }
    made.size = n;
    return made.list;
  }

  std::string icon() const override { return "icons/aperture.svg"; }
  gui::Hsla accent_color() const override { return accent; }
  std::string craft_name() const override { return "photo editing"; }
  std::vector<StartItem> tasks() const override {
    return items(made_tasks, "task", task_count, "icons/image-plus.svg");
  }
  std::vector<StartItem> new_document_sizes() const override {
    return items(made_sizes, "size", size_count, "icons/square.svg");
  }
  std::optional<StartAction> custom_size_action() const override {
    if (!custom) return std::nullopt;
    return record("custom");
  }
  std::optional<std::string> custom_size_label() const override { return custom_label; }
  std::vector<StartItem> templates() const override {
    return items(made_templates, "template", template_count, "icons/layout-template.svg");
  }
  std::vector<SampleInfo> samples() const override {
    if (made_samples.size != sample_count) {
      // `assign` resets the old entries too, so after a change of count each sample is a default
      // one with just its key set: sample0, sample1 and so on.
      made_samples.list.assign(sample_count, SampleInfo{});
      for (std::size_t i = 0; i < sample_count; ++i) {
        made_samples.list[i].key = fmt::format("sample{}", i);
      }
      made_samples.size = sample_count;
    }
    return made_samples.list;
  }
  learn::GuideList guides() const override {
    // A new count makes a new list instead of editing the old one, so whoever still holds the
    // earlier pointer keeps an unchanged list. A count of 0 gives an empty list, not a null
    // pointer.
    if (!made_guides || made_guides->size() != guide_count) {
      std::vector<learn::Guide> list(guide_count);
      for (std::size_t i = 0; i < guide_count; ++i) list[i].id = fmt::format("guide{}", i);
      made_guides = std::make_shared<const std::vector<learn::Guide>>(std::move(list));
    }
    return made_guides;
  }
  std::vector<ToolGroup> tool_groups() const override {
    // The whole vector of sizes is the cache key here. {0, 2} makes "Group 1" without tools and
    // "Group 2" with the keys g1t0 and g1t1; titles start again at "Tool 1" in each group, while
    // the keys stay distinct.
    if (made_tool_sizes == tool_groups_sizes) return made_tools;
    std::vector<ToolGroup>& out = made_tools;
    out.clear();
    for (std::size_t g = 0; g < tool_groups_sizes.size(); ++g) {
      ToolGroup group{.title = fmt::format("Group {}", g + 1), .tools = {}};
      for (std::size_t i = 0; i < tool_groups_sizes[g]; ++i) {
        group.tools.push_back({.key = fmt::format("g{}t{}", g, i),
                               .title = fmt::format("Tool {}", i + 1),
                               .summary = "Does one thing well.",
                               .action = record(fmt::format("tool g{}t{}", g, i)),
                               .icon = "icons/sliders-horizontal.svg"});
      }
      out.push_back(std::move(group));
    }
    made_tool_sizes = tool_groups_sizes;
    return out;
  }
  std::vector<std::filesystem::path> recent_files(const gui::App&) const override { return recent; }
  void open_paths(std::vector<std::filesystem::path> paths, gui::Window&, gui::App&) override {
    // One entry per call, so a test can tell files opened together from files opened one after
    // another.
    opened.push_back(std::move(paths));
  }
  bool can_open_path(const std::filesystem::path& path) const override {
    // An exact comparison: "/p/a.jpg" passes, "/p/notes.txt" and "/p/a.JPG" do not.
    return path.extension() == ".jpg";
  }
  bool wants_welcome() const override { return welcome; }
  bool offers_guides() const override { return guide_count > 0; }

  // The recent files' card pictures (none without a reader).
  ThumbnailReader reader = nullptr;
  ThumbnailReader thumbnail_reader() const override { return reader; }
};

// Answers with whatever `content` holds when asked, so a test can set it to null, which is also
// its initial value, to get a host without start content.
struct HomeHost final : DefaultHost {
  std::shared_ptr<StartContent> content;
  std::shared_ptr<StartContent> start_content() const override { return content; }
};

}  // namespace shell::home::testing
