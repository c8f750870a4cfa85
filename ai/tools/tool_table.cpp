/*
 * Holds the assistant tools as one constant table and gives two ways into it: the whole list as a
 * view, and a lookup by name. Each row joins the texts shown to people and assistants with a
 * schema builder and the kind of change the tool may make. Both functions hand out references into
 * the table itself, so callers can keep them for the life of the program.
 */
#include "ai/tools/tool_table.h"

#include <array>

#include "ai/tools/tool_args.h"

namespace photo_app::ai {

namespace {

// The array length is part of the contract: an eleventh row fails to compile until it is raised,
// while a length above the row count would add rows with empty names and null schema pointers. The
// fourth column is a function's address, so no schema is built until a caller invokes it.
constexpr std::array<Tool, 10> kTools = {{
    {"app_status", "App status",
     "The open library: its name, photo counts, what the user is looking at, the selection and "
     "the active photo.",
     &args_schema<NoArgs>, ToolKind::ReadOnly},
    {"search_photos", "Search photos",
     "Photos of the library matching words, stars, flag, colour label, keyword, capture dates "
     "or edited state: id, file name, rating, flag, label, date taken, edited.",
     &args_schema<SearchArgs>, ToolKind::ReadOnly},
    {"get_photo", "Get photo details",
     "One photo's file, size, capture data (camera, lens, exposure, place), rating, flag, label, "
     "title, caption, keywords and develop settings.",
     &args_schema<IdArgs>, ToolKind::ReadOnly},
    {"select_photos", "Select photos",
     "Selects photos in the app as clicking them would; changes nothing in the library.",
     &args_schema<SelectArgs>, ToolKind::ReadOnly},
    {"tag_photos", "Rate, flag, label and keyword photos",
     "Sets stars, pick or reject flag, colour label, title or caption, and adds or removes "
     "keywords. One undo step.",
     &args_schema<TagArgs>, ToolKind::Change},
    {"apply_look", "Apply a look",
     "Applies one of the built-in looks to photos, at a strength. One undo step.",
     &args_schema<LookArgs>, ToolKind::Change},
    {"adjust", "Adjust photos",
     "Changes develop settings (brightness, contrast, highlights, shadows, warmth, colour, "
     "detail, effects) of photos, by amounts or to values. One undo step.",
     &args_schema<AdjustArgs>, ToolKind::Change},
    {"auto_tone", "Auto improve",
     "Sets brightness, contrast, highlights, shadows, whites and blacks from each photo itself. "
     "One undo step.",
     &args_schema<IdsArgs>, ToolKind::Change},
    {"crop_straighten", "Crop and straighten",
     "Crops a photo to a rectangle given as fractions and turns it to straighten it. One undo "
     "step.",
     &args_schema<CropArgs>, ToolKind::Change},
    {"export_photos", "Export photos",
     "Exports developed photos as JPEG, PNG, TIFF, WebP or HEIC, optionally smaller. The user "
     "chooses the folder; files are never overwritten.",
     &args_schema<ExportArgs>, ToolKind::Export},
}};

}  // namespace

std::span<const Tool> tool_list() noexcept {
  return kTools;
}

const Tool* find_tool(std::string_view name) noexcept {
  // Iterates by reference because the address of the row is returned; a copy would leave the
  // caller with a dangling pointer.
  for (const Tool& t : kTools) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

}  // namespace photo_app::ai
