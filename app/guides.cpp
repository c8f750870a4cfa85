/*
 * Joins a fixed table of lessons with the texts of the current language into the list the learn
 * panel shows, and defines steps that run when a lesson is tried on a sample photo. A lesson's
 * table row and its text entry are matched by index alone. Building the list only hands each row's
 * step on. The steps defined here first bring the editor to a view, tab or tool where they need
 * one, then open a part help. They fetch their texts when they run, so they follow a language
 * change that an already built list does not.
 */
#include "app/guides.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "app/editor/handlers.h"
#include "app/guide_texts.h"
#include "app/samples/find_sample_photo.h"
#include "app/samples/samples.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "ui/texts/texts.h"

namespace photo_app {

namespace {

using Step = samples::SampleStep;

// Selects the heading text a guide carries; None gives no heading at all, which differs from an
// empty one.
enum class Section : std::uint8_t { None, Sort, Light, Frame };

// The language-independent half of a guide. The views point at string literals of the table below,
// so they stay valid for the whole run.
struct GuideRow {
  std::string_view id;
  Section section;
  std::string_view keywords;
  // How many leading slots of the text's steps are shown. It must not exceed kMaxGuideSteps,
  // because the copy loop indexes the array with it unchecked; a count above the filled slots
  // would show blank steps.
  std::size_t steps;
  std::string_view sample;
  Step practice;
};

// Row i takes its texts from GuideTexts::guides[i], so a row moved or inserted here needs the same
// change in every language; nothing compares the ids with the texts. Rows that name a function of
// the editor namespace have no step of their own below.
constexpr std::array<GuideRow, kGuideCount> kGuides{{
    {"import", Section::None, "import add folder camera card copy library catalog", 4, "frontenac",
     &practice::practice_import},
    {"tour", Section::None, "workspace library edit slideshow grid loupe filter panels shortcuts",
     5, "lavender", &practice::practice_tour},
    {"edit", Section::None,
     "develop exposure brightness contrast sliders auto before after reset history", 5, "kayaks",
     &editor::open_develop_help},
    {"export", Section::None, "export save jpeg share web instagram watermark size quality", 4,
     "sailboat", &practice::practice_export},
    {"rate", Section::Sort, "rating stars flag pick reject label colour filter cull", 4, "stable",
     &practice::practice_rate},
    {"compare", Section::Sort, "compare survey side by side similar best shot zoom", 4, "sailboat",
     &editor::show_library_grid},
    {"albums", Section::Sort, "album collection smart album keywords tags search organise", 4,
     "frontenac", &practice::practice_albums},
    {"dark", Section::Light,
     "dark underexposed brighten shadows highlights exposure clipping night", 4, "champlain",
     &editor::open_develop_help},
    {"looks", Section::Light, "look preset style filter copy paste edits sync", 5, "lavender",
     &practice::practice_looks},
    {"black-white", Section::Light, "black and white monochrome grey sepia mixer contrast", 3,
     "field", &editor::open_develop_help},
    {"crop", Section::Frame, "crop straighten level horizon rotate aspect ratio frame", 4,
     "sailboat", &practice::practice_crop},
    {"masks", Section::Frame, "mask local adjustment gradient radial brush subject people sky", 5,
     "stable", &practice::practice_masks},
    {"spots", Section::Frame, "spot healing dust blemish remove red eye clone", 4, "kayaks",
     &practice::practice_spots},
}};

std::optional<std::string> section_text(Section section, const GuideTexts& t) {
  switch (section) {
    case Section::None:
      return std::nullopt;
    case Section::Sort:
      return std::string(t.section_sort);
    case Section::Light:
      return std::string(t.section_light);
    case Section::Frame:
      return std::string(t.section_frame);
  }
  // Reached only by a value outside the enumerators; such a guide is treated like one without a
  // section.
  return std::nullopt;
}

// Turns the views into owned strings for the call, so the practices can pass entries of the
// language tables as they are.
void help(editor::Editor& editor, std::string_view key, std::string_view title,
          std::string_view body, gui::Window& window, gui::Context<editor::Editor>& cx) {
  editor::open_part_help(editor, std::string(key), std::string(title), std::string(body), window,
                         cx);
}

// Sets the tool first and opens its help second. set_tool needs the library's state and host,
// which with_library hands to the callback.
void tool_with_help(library::EditTool tool, std::string_view key, std::string_view title,
                    std::string_view body, editor::Editor& editor, gui::Window& window,
                    gui::Context<editor::Editor>& cx) {
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_tool(s, h, tool);
  });
  help(editor, key, title, body, window, cx);
}

}  // namespace

std::vector<shell::learn::Guide> guide_list() {
  // Fetched once, so all guides of one list are in the same language.
  const GuideTexts& t = guide_texts();
  std::vector<shell::learn::Guide> guides;
  guides.reserve(kGuideCount);
  for (std::size_t i = 0; i < kGuideCount; ++i) {
    const GuideRow& row = kGuides[i];
    const GuideText& text = t.guides[i];
    std::vector<std::string> steps;
    steps.reserve(row.steps);
    // Copies only the slots the row counts: "import" has 4 steps, so slots 0 to 3 are taken and
    // slot 4 stays out of the numbered list.
    for (std::size_t k = 0; k < row.steps; ++k) steps.emplace_back(text.steps[k]);
    std::vector<shell::learn::GuideBlock> body;
    body.reserve(3);
    body.emplace_back(shell::learn::Paragraph{std::string(text.paragraph)});
    body.emplace_back(shell::learn::Steps{std::move(steps)});
    body.emplace_back(shell::learn::Tip{std::string(text.tip)});
    std::optional<std::span<const std::uint8_t>> picture;
    // Empty bytes leave the optional unset, so a guide without a picture never carries a
    // zero-length one. The span does not own the bytes, so they have to outlive the list.
    if (auto bytes = samples::guide_picture(row.id); !bytes.empty()) picture = bytes;
    guides.push_back(shell::learn::Guide{
        .id = std::string(row.id),
        .title = std::string(text.title),
        .summary = std::string(text.summary),
        .section = section_text(row.section, t),
        .words = std::string(row.keywords),
        .body = std::move(body),
        .picture = picture,
        .practice = samples::find_sample_photo(std::string(row.sample), row.practice),
    });
  }
  return guides;
}

namespace practice {

void practice_import(editor::Editor& editor, gui::Window& window,
                     gui::Context<editor::Editor>& cx) {
  editor::show_library_grid(editor, window, cx);
  const GuideTexts& t = guide_texts();
  help(editor, "sources", t.help_sources_title, t.help_sources_body, window, cx);
}

void practice_tour(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx) {
  editor::show_library_grid(editor, window, cx);
  // This help is the one whose texts come from the general interface texts instead of the guide
  // texts.
  const auto& t = ui::texts::texts();
  help(editor, "workspaces", t.help_workspaces_title, t.help_workspaces_body, window, cx);
}

void practice_export(editor::Editor& editor, gui::Window& window,
                     gui::Context<editor::Editor>& cx) {
  // Leaves the view as it is; this practice only opens the help.
  const GuideTexts& t = guide_texts();
  help(editor, "export", t.help_export_title, t.help_export_body, window, cx);
}

void practice_rate(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx) {
  editor::show_library_grid(editor, window, cx);
  const GuideTexts& t = guide_texts();
  help(editor, "filters", t.help_filters_title, t.help_filters_body, window, cx);
}

void practice_albums(editor::Editor& editor, gui::Window& window,
                     gui::Context<editor::Editor>& cx) {
  editor::show_library_grid(editor, window, cx);
  const GuideTexts& t = guide_texts();
  // Uses the same key and body as practice_import; only the title differs, so an edit to that body
  // has to suit both lessons.
  help(editor, "sources", t.help_albums_title, t.help_sources_body, window, cx);
}

void practice_looks(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx) {
  // The tab is chosen by writing the state directly, so the window is asked to refresh here before
  // the help opens.
  editor.state.edit_left_tab = 0;
  window.refresh();
  const GuideTexts& t = guide_texts();
  help(editor, "looks", t.help_looks_title, t.help_looks_body, window, cx);
}

void practice_crop(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx) {
  const GuideTexts& t = guide_texts();
  tool_with_help(library::EditTool::Crop, "tool: crop", t.help_crop_title, t.help_crop_body, editor,
                 window, cx);
}

void practice_masks(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx) {
  const GuideTexts& t = guide_texts();
  tool_with_help(library::EditTool::Masks, "tool: masks", t.help_masks_title, t.help_masks_body,
                 editor, window, cx);
}

void practice_spots(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx) {
  const GuideTexts& t = guide_texts();
  tool_with_help(library::EditTool::Spots, "tool: spots", t.help_spots_title, t.help_spots_body,
                 editor, window, cx);
}

}  // namespace practice

}  // namespace photo_app
