/*
 * Switches the editor between modes, views, tools, photos and sources, and loads the photo they
 * need. Loading has two stages: load_current_photo builds a LoadedPhoto from the catalogue record
 * at once, then load_source_image reads the pixels in the background and hands them to
 * apply_source_image. Results carry the photo's id, and one that arrives after another photo was
 * loaded is dropped. set_mode, step_photo and set_source call record_history before they change
 * any state. Code that alters how the photo looks sets its rerender flag before it asks the host
 * for a new preview.
 */
#include "library/navigation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "library/errors.h"
#include "library/history.h"
#include "library/photo_list.h"

namespace photo_app::library {

namespace {

// A position in the current photo list, which a shift range needs because ids say nothing about
// order. Empty when the photo is not listed.
std::optional<std::size_t> row_index(const Library& library, std::int64_t id) {
  for (std::size_t i = 0; i < library.photos.size(); ++i) {
    if (library.photos[i].id == id) return i;
  }
  return std::nullopt;
}

// Opens the photo as the mode and view need after a click.
void open_after_click(EditorState& editor, LibraryHost& host) {
  // Outside Edit, a click in the grid, compare or survey view loads nothing and changes only the
  // selection.
  if (editor.view == LibraryView::Loupe) {
    if (editor.mode == Mode::Edit) {
      load_current_photo_for_edit(editor, host);
    } else {
      load_current_photo(editor, host);
    }
  } else if (editor.mode == Mode::Edit) {
    load_current_photo_for_edit(editor, host);
  }
}

// One of the three presentations on or off and the other two off, while a photo is loaded;
// then, photo or not, the guide step (when named), a new preview and the canvas. `flag`
// points into the loaded photo.
void toggle_presentation(EditorState& editor, LibraryHost& host, bool LoadedPhoto::*flag,
                         std::string_view step) {
  if (editor.loaded_photo) {
    LoadedPhoto& photo = *editor.loaded_photo;
    const bool was_side_by_side = photo.side_by_side;
    // Read before the three flags are cleared; afterwards it would always come out as true and a
    // presentation could never be switched off. With split on, toggling split leaves all three
    // off, while toggling before_after turns split off and before_after on.
    const bool on = !(photo.*flag);
    photo.before_after = false;
    photo.split = false;
    photo.side_by_side = false;
    photo.*flag = on;
    // Side by side widens the content to both pictures: entering or leaving it refits.
    if (was_side_by_side || flag == &LoadedPhoto::side_by_side) photo.fitted = false;
    photo.rerender = true;
  }
  if (!step.empty()) report_step(host, step);
  host.refresh_preview(editor);
  host.show_on_canvas(editor);
  host.notify();
}

}  // namespace

void set_mode(EditorState& editor, LibraryHost& host, Mode mode) {
  if (!editor.library) return;
  // Runs while the mode, the tool and the loaded photo are still the old ones; the switch below
  // may drop the photo.
  record_history(editor, host);
  editor.applied_look.reset();
  editor.mode = mode;
  editor.tool = EditTool::None;
  switch (mode) {
    case Mode::Library:
      // Dropped even when the same photo stays current. load_current_photo returns early for an id
      // that is already loaded, so without the reset the loupe would keep the copy from the
      // previous mode.
      editor.loaded_photo.reset();
      if (editor.view == LibraryView::Loupe) load_current_photo(editor, host);
      break;
    case Mode::Edit:
      // Needs editor.mode assigned already: with no current photo this call sets the mode back to
      // Library, and a later assignment would overwrite that.
      load_current_photo_for_edit(editor, host);
      break;
    case Mode::Map:
      editor.loaded_photo.reset();
      break;
    case Mode::Slideshow:
      editor.slideshow_playing = false;
      break;
  }
  host.focus();
  host.notify();
}

void set_library_view(EditorState& editor, LibraryHost& host, LibraryView view) {
  // set_mode still sees the old view here. Coming from Edit with the loupe as view it loads the
  // photo itself, and the load below then finds it present and returns.
  if (editor.mode != Mode::Library) set_mode(editor, host, Mode::Library);
  editor.view = view;
  switch (view) {
    case LibraryView::Grid:
      editor.loaded_photo.reset();
      break;
    case LibraryView::Loupe:
      load_current_photo(editor, host);
      break;
    case LibraryView::Compare:
    case LibraryView::Survey:
      report_step(host, "compare");
      break;
  }
  host.focus();
  host.notify();
}

void set_tool(EditorState& editor, LibraryHost& host, EditTool tool) {
  if (editor.mode != Mode::Edit) set_mode(editor, host, Mode::Edit);
  // Read after set_mode, which resets the tool to None, so the crop comparison below starts from
  // the state the photo was loaded in.
  const EditTool old = editor.tool;
  editor.tool = tool;
  if (editor.loaded_photo) {
    LoadedPhoto& photo = *editor.loaded_photo;
    // The crop tool shows the whole uncropped picture, every other tool the cropped one.
    if ((old == EditTool::Crop) != (tool == EditTool::Crop)) photo.rerender = true;
    if (tool == EditTool::Masks) {
      // A selection made earlier is kept; otherwise the first mask becomes the selected one, so
      // the tool opens with a mask to work on whenever there is one.
      if (!photo.selected_mask && !photo.settings.masks.empty()) {
        photo.selected_mask = photo.settings.masks.front().id;
      }
    } else if (photo.show_mask) {
      // The mask display ends with the Masks tool, and the picture has to be drawn again without
      // it.
      photo.show_mask = false;
      photo.rerender = true;
    }
  }
  host.refresh_preview(editor);
  host.focus();
  host.notify();
}

void toggle_side_by_side(EditorState& editor, LibraryHost& host) {
  toggle_presentation(editor, host, &LoadedPhoto::side_by_side, "compare");
}

void toggle_before_after(EditorState& editor, LibraryHost& host) {
  toggle_presentation(editor, host, &LoadedPhoto::before_after, "compare");
}

void toggle_split(EditorState& editor, LibraryHost& host) {
  toggle_presentation(editor, host, &LoadedPhoto::split, {});
}

void step_photo(EditorState& editor, LibraryHost& host, int step) {
  if (!editor.library) return;
  record_history(editor, host);
  // When the step reports false, the look, the tool and the loaded photo stay as they are and no
  // notify follows.
  if (!editor.library->step_current(step)) return;
  editor.applied_look.reset();
  editor.tool = EditTool::None;
  if (editor.mode == Mode::Edit) {
    load_current_photo_for_edit(editor, host);
  } else if (editor.view == LibraryView::Loupe) {
    // In the other views only the current photo moves, and nothing is loaded.
    load_current_photo(editor, host);
  }
  host.notify();
}

// Control or the platform key takes precedence over shift, and both over the right button's
// special case. Selection, current and anchor are settled first, because the loading at the end
// goes by library.current.
void click_photo(EditorState& editor, LibraryHost& host, std::int64_t photo, const Click& click) {
  host.focus();
  if (!editor.library) return;
  Library& library = *editor.library;
  auto& selection = library.selection;
  // This iterator is good only until the selection changes, so each branch compares it before it
  // alters the list.
  const auto selected = std::find(selection.begin(), selection.end(), photo);
  const auto plain = [&] {
    selection = {photo};
    library.current = photo;
    library.anchor = photo;
  };

  if (click.control || click.platform) {
    if (selected != selection.end()) {
      // A lone selected photo cannot be deselected this way.
      if (selection.size() > 1) {
        selection.erase(std::remove(selection.begin(), selection.end(), photo), selection.end());
        // Only a removed current photo is replaced, by the last entry of what remains selected;
        // another current photo stays.
        if (library.current == photo) library.current = selection.back();
      }
    } else {
      selection.push_back(photo);
      library.current = photo;
    }
    // Set even when the click deselected the photo, so a shift click that follows still counts
    // from here.
    library.anchor = photo;
  } else if (click.shift) {
    // A range does not move the anchor. With the anchor on row 2, a shift click on row 5 selects
    // rows 2 to 5, and another on row 1 then selects rows 1 and 2.
    const std::optional<std::int64_t> pivot = library.anchor ? library.anchor : library.current;
    const auto from = pivot ? row_index(library, *pivot) : std::nullopt;
    const auto to = row_index(library, photo);
    // The pivot may be missing from the list, or there may be none at all; the click then counts
    // as a plain one.
    if (!from || !to) {
      plain();
    } else {
      // std::minmax returns references to the values in `from` and `to`, which outlive the loop.
      const auto [first, last] = std::minmax(*from, *to);
      selection.clear();
      for (std::size_t i = first; i <= last; ++i) selection.push_back(library.photos[i].id);
      library.current = photo;
    }
  } else if (click.button == MouseButton::Right && selected != selection.end()) {
    // The selection stays for the tile's context menu.
  } else {
    plain();
  }

  if (click.count >= 2 && click.button == MouseButton::Left) {
    // set_mode loads the photo and notifies by itself, hence the return.
    set_mode(editor, host, Mode::Edit);
    return;
  }
  open_after_click(editor, host);
  host.notify();
}

void set_source(EditorState& editor, LibraryHost& host, Source source) {
  if (editor.library) {
    record_history(editor, host);
    Library& library = *editor.library;
    library.source = std::move(source);
    // The selected ids belong to the old source and need not occur in the new one, so they go
    // before the reload.
    library.selection.clear();
    library.current.reset();
    reload_sources(library, host);
  }
  editor.loaded_photo.reset();
  // Assigned directly, because set_mode would record the history a second time and, in the loupe,
  // load the photo itself.
  if (editor.mode != Mode::Library) editor.mode = Mode::Library;
  if (editor.view == LibraryView::Loupe) load_current_photo(editor, host);
  host.focus();
  host.notify();
}

void load_current_photo(EditorState& editor, LibraryHost& host) {
  if (!editor.library || !editor.library->current) return;
  const std::int64_t id = *editor.library->current;
  // A photo that is already loaded keeps its state in memory. A caller that wants it read afresh
  // has to reset loaded_photo first.
  if (editor.loaded_photo && editor.loaded_photo->photo_id == id) return;
  auto record = catalog::read_photo(editor.library->catalog, id);
  if (!record) return;  // the previous loaded photo, if any, stays
  editor.loaded_photo = open_loaded_photo(*record, host);
  // Comes after the assignment, since it takes the path and the id from loaded_photo.
  load_source_image(editor, host);
}

void load_current_photo_for_edit(EditorState& editor, LibraryHost& host) {
  if (!editor.library) return;
  if (!editor.library->current) {
    // The mode is set directly, because set_mode itself calls this function.
    editor.mode = Mode::Library;
    return;
  }
  load_current_photo(editor, host);
}

// Hue is a fraction of a full turn and must not be negative, since fmod keeps the sign. For h = 0,
// s = 1, l = 0.5, a is 0.5; red has k = 0 and gives 0.5 + 0.5 = 1, green (k = 8) and blue (k = 4)
// give 0.5 - 0.5 = 0, so the result is 255, 0, 0.
Rgba8 hsl_to_rgba8(float h, float s, float l) {
  const auto channel = [&](float n) {
    // The standard HSL form: k = (n + 12 h) mod 12, f = l - a max(-1, min(k - 3, 9 - k, 1)).
    const float k = std::fmod(n + 12.0f * h, 12.0f);
    const float a = s * std::min(l, 1.0f - l);
    const float v = l - a * std::max(-1.0f, std::min({k - 3.0f, 9.0f - k, 1.0f}));
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(0), channel(8), channel(4), 255};
}

namespace {

// The host theme's overlay colour, made opaque.
Rgba8 theme_overlay_colour(LibraryHost& host) {
  const ThemeColour c = host.theme_colour(kOverlayThemeKey);
  // Brings the hue into one turn: 1.25 becomes 0.25, and -0.25 stays negative after fmod and
  // becomes 0.75.
  float h = std::fmod(c.h, 1.0f);
  if (h < 0) h += 1.0f;
  return hsl_to_rgba8(h, std::clamp(c.s, 0.0f, 1.0f), std::clamp(c.l, 0.0f, 1.0f));
}

}  // namespace

LoadedPhoto open_loaded_photo(const catalog::Photo& record, LibraryHost& host) {
  LoadedPhoto photo;
  photo.path = record.path;
  photo.settings = record.settings;
  photo.photo_id = record.id;
  // Taken from the catalogue until the decoded picture supplies its own size. At least 1 on each
  // side, so dividing by a side is never a division by zero.
  photo.image_size = {std::max<std::uint32_t>(record.width, 1),
                      std::max<std::uint32_t>(record.height, 1)};
  photo.overlay_colour = theme_overlay_colour(host);
  return photo;
}

// Only marks the photo for drawing; the preview refresh and the notify are left to the caller.
void refresh_overlay_colour(EditorState& editor, LibraryHost& host) {
  if (!editor.loaded_photo) return;
  editor.loaded_photo->overlay_colour = theme_overlay_colour(host);
  editor.loaded_photo->rerender = true;
}

void load_source_image(EditorState& editor, LibraryHost& host) {
  if (!editor.loaded_photo) return;
  // Path and id are copied, so the background work reads nothing from the editor, which may hold
  // another photo by then.
  std::filesystem::path path = editor.loaded_photo->path;
  const std::int64_t id = editor.loaded_photo->photo_id;
  host.run_in_background([path = std::move(path), id]() -> EditorUpdate {
    auto result = load_image_file(path, true, kWorkingLongEdge);
    // The HEIF check blocks its first caller until its probe thread answers: asked here, off
    // the UI thread, and only for a failure that names a missing codec.
    const imageio::HeifSupport codecs =
        needs_codec_hint(result) ? imageio::heif_decoding_support() : imageio::HeifSupport::Ready;
    return
        [id, result = std::move(result), codecs](EditorState& editor, LibraryHost& host) mutable {
          apply_source_image(editor, host, id, std::move(result), codecs);
        };
  });
}

// The tests build on each other: error() may be read only without a value, and the image error is
// looked at only once the outer kind is DecodeFailed. The same test decides in the background
// whether to query the codecs and later whether to show the hint.
bool needs_codec_hint(const base::Result<render::SourcePixels, imageio::ImageLoadError>& result) {
  return !result && result.error().kind == imageio::ImageLoadError::Kind::DecodeFailed &&
         result.error().image.kind == imageio::ImageError::Kind::NoCodec;
}

std::string_view codec_hint(imageio::HeifSupport codecs, std::uint8_t language) {
  // The languages in the order en, de, fr, es, hu, sk, ro.
  static constexpr std::array<std::string_view, 7> kNoHeif{
      "To open HEIC photos, this computer needs the HEIF library. Install it, then open the "
      "photo again.",
      "Um HEIC-Fotos zu öffnen, braucht dieser Computer die HEIF-Bibliothek. Installiere sie und "
      "öffne das Foto dann erneut.",
      "Pour ouvrir les photos HEIC, cet ordinateur a besoin de la bibliothèque HEIF. "
      "Installez-la, puis rouvrez la photo.",
      "Para abrir fotos HEIC, este equipo necesita la biblioteca HEIF. Instálala y vuelve a abrir "
      "la foto.",
      "A HEIC-fotók megnyitásához ennek a számítógépnek szüksége van a HEIF-könyvtárra. "
      "Telepítsd, majd nyisd meg újra a fotót.",
      "Na otvorenie fotiek HEIC potrebuje tento počítač knižnicu HEIF. Nainštalujte ju a potom "
      "fotku otvorte znova.",
      "Pentru a deschide fotografii HEIC, acest computer are nevoie de biblioteca HEIF. "
      "Instaleaz-o, apoi deschide din nou fotografia.",
  };
  static constexpr std::array<std::string_view, 7> kNoHevc{
      "To open HEIC photos, this computer needs an HEVC decoder for the HEIF library. Install "
      "it, then open the photo again.",
      "Um HEIC-Fotos zu öffnen, braucht dieser Computer einen HEVC-Decoder für die "
      "HEIF-Bibliothek. Installiere ihn und öffne das Foto dann erneut.",
      "Pour ouvrir les photos HEIC, cet ordinateur a besoin d’un décodeur HEVC pour la "
      "bibliothèque HEIF. Installez-le, puis rouvrez la photo.",
      "Para abrir fotos HEIC, este equipo necesita un decodificador HEVC para la biblioteca "
      "HEIF. Instálalo y vuelve a abrir la foto.",
      "A HEIC-fotók megnyitásához ennek a számítógépnek HEVC-dekóderre van szüksége a "
      "HEIF-könyvtárhoz. Telepítsd, majd nyisd meg újra a fotót.",
      "Na otvorenie fotiek HEIC potrebuje tento počítač dekodér HEVC pre knižnicu HEIF. "
      "Nainštalujte ho a potom fotku otvorte znova.",
      "Pentru a deschide fotografii HEIC, acest computer are nevoie de un decodor HEVC pentru "
      "biblioteca HEIF. Instalează-l, apoi deschide din nou fotografia.",
  };
  // The language is used directly as an index, so both tables must keep the same order. 2 picks
  // French; 7 or more falls back to English.
  const std::size_t at = language < 7 ? language : 0;
  switch (codecs) {
    case imageio::HeifSupport::Missing:
      return kNoHeif[at];
    case imageio::HeifSupport::NoHevc:
      return kNoHevc[at];
    case imageio::HeifSupport::Ready:
      break;
  }
  // Empty means there is nothing to advise, and the caller then shows no toast. The other results
  // point to literals and stay valid for the whole run of the program.
  return {};
}

void apply_source_image(EditorState& editor, LibraryHost& host, std::int64_t photo,
                        base::Result<render::SourcePixels, imageio::ImageLoadError> result,
                        imageio::HeifSupport codecs) {
  // After a quick step from one photo to the next, the first one's pixels arrive with an id that
  // no longer matches; they must not end the loading state of the second.
  if (!editor.loaded_photo || editor.loaded_photo->photo_id != photo) return;
  LoadedPhoto& loaded = *editor.loaded_photo;
  loaded.loading = false;
  if (result) {
    // The size is read before the pixels are moved out of the result.
    loaded.image_size = {std::max<std::uint32_t>(result->width, 1),
                         std::max<std::uint32_t>(result->height, 1)};
    loaded.source_image = std::move(*result);
    loaded.rerender = true;
    host.refresh_preview(editor);
  } else {
    const imageio::ImageLoadError& error = result.error();
    // The hint comes on top of load_error and does not replace it: a failed decode takes the
    // default branch below, which stores the error's own message.
    if (needs_codec_hint(result)) {
      if (const std::string_view hint = codec_hint(codecs, host.language()); !hint.empty()) {
        // No action: the missing library comes from the system's packages, not a store page.
        host.show_toast(Toast{.message = std::string(hint), .sticky = true});
      }
    }
    switch (error.kind) {
      case imageio::ImageLoadError::Kind::NotFound:
        loaded.load_error = std::string(host.texts().original_moved);
        break;
      case imageio::ImageLoadError::Kind::CameraRaw:
        loaded.load_error = std::string(host.texts().camera_raw_unread);
        break;
      default:
        loaded.load_error = error.message();
        break;
    }
  }
  host.notify();
}

void install_full_resolution(EditorState& editor, LibraryHost& host, std::int64_t photo,
                             base::Result<render::SourcePixels, imageio::ImageLoadError> result) {
  if (!editor.loaded_photo || editor.loaded_photo->photo_id != photo) return;
  LoadedPhoto& loaded = *editor.loaded_photo;
  // Cleared before the failure test, so the request counts as finished whatever its outcome.
  loaded.full_load_requested = false;
  // A failure is dropped: the next refresh that needs the picture asks for it again.
  if (!result) return;
  // Kept beside source_image, which stays in place along with image_size.
  loaded.full_image = std::move(*result);
  loaded.rerender = true;
  host.refresh_preview(editor);
}

}  // namespace photo_app::library
