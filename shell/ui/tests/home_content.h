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

  StartAction record(std::string what) const {
    return
        [runs = runs, what = std::move(what)](gui::Window&, gui::App&) { runs->push_back(what); };
  }
  std::vector<StartItem> items(std::string_view kind, std::size_t n, std::string_view icon) const {
    std::vector<StartItem> out;
    for (std::size_t i = 0; i < n; ++i) {
      out.push_back({.key = fmt::format("{}{}", kind, i),
                     .title = fmt::format("{} {}", kind, i + 1),
                     .summary = fmt::format("What {} {} is for.", kind, i + 1),
                     .words = "",
                     .action = record(fmt::format("{}{}", kind, i)),
                     .icon = std::string(icon)});
    }
    return out;
  }

  std::string icon() const override { return "icons/aperture.svg"; }
  gui::Hsla accent_color() const override { return accent; }
  std::string craft_name() const override { return "photo editing"; }
  std::vector<StartItem> tasks() const override {
    return items("task", task_count, "icons/image-plus.svg");
  }
  std::vector<StartItem> new_document_sizes() const override {
    return items("size", size_count, "icons/square.svg");
  }
  std::optional<StartAction> custom_size_action() const override {
    if (!custom) return std::nullopt;
    return record("custom");
  }
  std::optional<std::string> custom_size_label() const override { return custom_label; }
  std::vector<StartItem> templates() const override {
    return items("template", template_count, "icons/layout-template.svg");
  }
  std::vector<SampleInfo> samples() const override {
    std::vector<SampleInfo> out(sample_count);
    for (std::size_t i = 0; i < out.size(); ++i) out[i].key = fmt::format("sample{}", i);
    return out;
  }
  std::vector<learn::Guide> guides() const override {
    std::vector<learn::Guide> out(guide_count);
    for (std::size_t i = 0; i < out.size(); ++i) out[i].id = fmt::format("guide{}", i);
    return out;
  }
  std::vector<ToolGroup> tool_groups() const override {
    std::vector<ToolGroup> out;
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
    return out;
  }
  std::vector<std::filesystem::path> recent_files(const gui::App&) const override { return recent; }
  void open_paths(std::vector<std::filesystem::path> paths, gui::Window&, gui::App&) override {
    opened.push_back(std::move(paths));
  }
  bool can_open_path(const std::filesystem::path& path) const override {
    return path.extension() == ".jpg";
  }
  bool wants_welcome() const override { return welcome; }
  bool offers_guides() const override { return guide_count > 0; }

  // The recent files' card pictures (none without a reader).
  ThumbnailReader reader = nullptr;
  ThumbnailReader thumbnail_reader() const override { return reader; }
};

struct HomeHost final : DefaultHost {
  std::shared_ptr<StartContent> content;
  std::shared_ptr<StartContent> start_content() const override { return content; }
};

}  // namespace shell::home::testing
