// Modes, views, tools, moving through the photo list, clicks on photo tiles, choosing a source
// and opening the current photo (its record at once, its file in the background). Every
// function is an Editor update on the UI thread; none blocks on long work, and those called
// with no library open do nothing (click_photo still takes the focus).
#pragma once

#include <cstdint>

#include "base/result.h"
#include "catalog/photos.h"
#include "imageio/heif_encode.h"
#include "imageio/image_load_error.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "render/image.h"

namespace photo_app::library {

// The working picture's long-edge bound for the loupe and the editor.
inline constexpr std::uint32_t kWorkingLongEdge = 2560;
// The theme colour the mask overlay is drawn in.
inline constexpr std::string_view kOverlayThemeKey = "danger.background";

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };

struct Click {
  MouseButton button = MouseButton::Left;
  std::uint32_t count = 1;
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;  // the Windows / Super key
};

void set_mode(EditorState& editor, LibraryHost& host, Mode mode);
void set_library_view(EditorState& editor, LibraryHost& host, LibraryView view);
void set_tool(EditorState& editor, LibraryHost& host, EditTool tool);

// The three compare presentations of the loaded photo; at most one is on. Each flips its own
// flag and turns the other two off while a photo is loaded; side by side, entered or left,
// refits the canvas. Then, with or without a photo, before/after and side by side report the
// guide step "compare", and each asks for a new preview and the canvas and notifies.
void toggle_side_by_side(EditorState& editor, LibraryHost& host);
void toggle_before_after(EditorState& editor, LibraryHost& host);
void toggle_split(EditorState& editor, LibraryHost& host);

// Previous (-1) or next (+1) photo, reopening it as the mode and view need.
void step_photo(EditorState& editor, LibraryHost& host, int step);
void click_photo(EditorState& editor, LibraryHost& host, std::int64_t photo, const Click& click);
void set_source(EditorState& editor, LibraryHost& host, Source source);

// Makes the loaded photo the current one (a record that cannot be read keeps what is there).
void load_current_photo(EditorState& editor, LibraryHost& host);
// The same for the editor, which falls back to the browser without a current photo.
void load_current_photo_for_edit(EditorState& editor, LibraryHost& host);

// The loaded photo of a record, every other field at its opening value; the overlay colour is
// the host theme's kOverlayThemeKey made opaque.
LoadedPhoto open_loaded_photo(const catalog::Photo& record, LibraryHost& host);
// After a change of the preferences or of the system appearance: the loaded photo's overlay
// colour is taken again from the host theme and the photo is rendered again. Nothing without
// a loaded photo; the caller notifies.
void refresh_overlay_colour(EditorState& editor, LibraryHost& host);
// Reads the loaded photo's file on the background executor; apply_source_image takes it back.
void load_source_image(EditorState& editor, LibraryHost& host);
// The load completion, kept only while the same photo is loaded: the picture becomes the
// source and a preview is asked for; a failure becomes `load_error` (a moved original and a
// camera raw file in the language of the moment, else the error's own English text) and a
// missing HEIF codec (`codecs` Missing or NoHevc) adds a sticky toast saying what to install.
void apply_source_image(EditorState& editor, LibraryHost& host, std::int64_t photo,
                        base::Result<render::SourcePixels, imageio::ImageLoadError> result,
                        imageio::HeifSupport codecs = imageio::HeifSupport::Ready);
// Whether a load failure is a decoder missing its codec (the codec hint's case).
bool needs_codec_hint(const base::Result<render::SourcePixels, imageio::ImageLoadError>& result);
// The codec hint of `codecs` in `language` (0..6, English beyond), empty for Ready.
std::string_view codec_hint(imageio::HeifSupport codecs, std::uint8_t language);
// The full-resolution decode's completion, kept only while the same photo is loaded: it is no
// longer running; a picture becomes `full_image` and a preview is asked for, a failure is
// dropped.
void install_full_resolution(EditorState& editor, LibraryHost& host, std::int64_t photo,
                             base::Result<render::SourcePixels, imageio::ImageLoadError> result);

// An opaque 8-bit colour of a hue (turns), saturation and lightness.
Rgba8 hsl_to_rgba8(float h, float s, float l);

}  // namespace photo_app::library
