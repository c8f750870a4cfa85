// The state of the main window's Editor that library operations read and write: the open
// `Library` with its photo list, the `LoadedPhoto` of the loupe and the editor, and the small
// enumerations of what the window shows. Plain values, touched on the UI thread only; the
// operations that change them live beside them (navigation.h, photo_list.h, ...).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/collections.h"
#include "catalog/lists.h"
#include "catalog/photos.h"
#include "catalog/search.h"
#include "doc/jobs.h"
#include "imageio/decode_image_bytes.h"
#include "library/map_state.h"
#include "library/store.h"
#include "render/image.h"
#include "render/output_pixels.h"
#include "settings/documents/enums.h"
#include "settings/geometry.h"
#include "settings/histogram.h"
#include "settings/settings.h"

namespace photo_app::library {

// What the window shows (one byte each; the values are stored and compared as numbers).
enum class Mode : std::uint8_t { Library = 0, Edit = 1, Map = 2, Slideshow = 3 };
enum class LibraryView : std::uint8_t { Grid = 0, Loupe = 1, Compare = 2, Survey = 3 };
enum class EditTool : std::uint8_t { None = 0, Crop = 1, Spots = 2, Masks = 3, RedEye = 4 };

// A photo's pick flag: none 0, picked 1, rejected 2 (the catalogue stores 1 and -1).
using Flag = catalog::Flag;
// What the photo list shows, how it is narrowed and in which order: together the catalogue's
// photo query. `Source` variants keep the order All, LastImport, Picked, Edited,
// VirtualCopies, Folder, Collection, Keyword.
using Source = catalog::PhotoScope;
using PhotoFilter = catalog::PhotoQuery;
using FlagFilter = catalog::FlagFilter;
using SortOrder = settings::SortOrder;

// The counts beside the fixed entries of the sources list.
struct SourceCounts {
  std::uint32_t all = 0;
  std::uint32_t last_import = 0;
  std::uint32_t picked = 0;
  std::uint32_t edited = 0;
  std::uint32_t virtual_copies = 0;
  friend bool operator==(const SourceCounts&, const SourceCounts&) = default;
};

// What a change group undoes: edits of photo records, or photos taken out of the library.
enum class ChangeKind : std::uint8_t { Edit = 0, Removal = 1 };

// One photo of an edit group: its editable record as loaded before the change and as saved.
struct ChangeEntry {
  catalog::PhotoEdits before;
  std::int64_t photo = 0;
  catalog::PhotoEdits after;  // settings already sanitized
};

// One undoable change (history.h has the rules for making, merging and moving them).
struct ChangeGroup {
  ChangeKind kind = ChangeKind::Edit;
  std::vector<ChangeEntry> entries;  // Edit: in the order the photos were processed
  std::vector<std::int64_t> photos;  // Removal
  std::string label;                 // in the language of the moment, placeholders filled
  std::optional<std::string> merge_key;
  std::chrono::steady_clock::time_point stamp;  // made or last merged into
  bool history_pending = false;                 // made in Edit; rows not yet written
  // False once record_history has looked at the group: rows written (or never due) must keep
  // describing the group's final values, so nothing merges into it afterwards.
  bool mergeable = true;
  // Unique within the Editor, never reused: ties a toast's Undo to the group it reports.
  std::uint64_t serial = 0;
};

// Where each id stands in a photo list, built for one list revision.
struct RowIndex {
  std::uint64_t revision = 0;
  std::size_t rows = 0;
  const catalog::PhotoRow* data = nullptr;  // a list assigned anew lives elsewhere
  bool built = false;
  std::unordered_map<std::int64_t, std::size_t> at;  // the first row of each id
};

// A photo's preview as last read for display, with the key it was read under.
struct CachedThumbnail {
  std::string key;
  std::shared_ptr<const imageio::Rgba8Picture> image;
};

// The pixels the thumbnail cache keeps at most: a grid scrolled through a large library would
// otherwise keep every preview it ever showed.
inline constexpr std::size_t kThumbnailCacheBytes = std::size_t{512} << 20;

// The previews read for display, by photo id. Once their pixels pass the budget the least
// recently asked go first; what leaves (evicted or replaced) is handed back so that the
// window can forget its copy too.
class ThumbnailCache {
 public:
  using Picture = std::shared_ptr<const imageio::Rgba8Picture>;

  ThumbnailCache() = default;
  explicit ThumbnailCache(std::size_t budget) : budget_(budget) {}
  // Moves keep the entries' places in the order (list nodes move whole); a copy would not.
  ThumbnailCache(ThumbnailCache&&) noexcept = default;
  ThumbnailCache& operator=(ThumbnailCache&&) noexcept = default;
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The entry of `id`, made the most recently asked; null when there is none.
  const CachedThumbnail* ask(std::int64_t id);
  // The entry of `id` without changing the order; null when there is none.
  const CachedThumbnail* peek(std::int64_t id) const {
    const auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second.thumb;
  }
  bool contains(std::int64_t id) const { return entries_.contains(id); }
  std::size_t size() const { return entries_.size(); }
  std::size_t pixel_bytes() const { return bytes_; }
  std::size_t budget() const { return budget_; }

  // Keeps `thumb` for `id` as the most recently asked, then evicts the least recently asked
  // others while the pixels exceed the budget. Gives the pictures that left the cache.
  std::vector<Picture> put(std::int64_t id, CachedThumbnail thumb);

 private:
  struct Entry {
    CachedThumbnail thumb;
    std::list<std::int64_t>::iterator at;
  };
  std::size_t budget_ = kThumbnailCacheBytes;
  std::size_t bytes_ = 0;
  std::unordered_map<std::int64_t, Entry> entries_;
  std::list<std::int64_t> order_;  // least recently asked first
};

// The open library. An Editor without one has no library open (state 2); with one, `current`
// tells state 1 (a current photo) from state 0 (none).
struct Library {
  std::optional<std::int64_t> current;
  std::optional<std::int64_t> anchor;  // where a range selection starts
  catalog::Catalog catalog;            // also holds the library folder (`folder()`)
  std::vector<catalog::PhotoRow> photos;
  PhotoFilter filter;
  std::vector<std::int64_t> selection;  // in the order selected, no duplicates
  std::vector<catalog::FolderCount> folders;
  std::vector<catalog::Collection> albums;  // each with its `count`
  std::vector<catalog::KeywordCount> keywords;
  Source source;
  std::unordered_set<std::int64_t> missing;  // ids whose file the last scan did not find
  std::uint64_t view_revision = 1;           // browsing data changed
  std::uint64_t list_revision = 0;           // `photos` rebuilt: every change of it bumps this
  SourceCounts counts;
  SortOrder sort = SortOrder::TakenNewest;
  std::deque<ChangeGroup> undo_stack;  // oldest first; the top is the back
  std::deque<ChangeGroup> redo_stack;  // undone and not redone; the top is the back
  RowIndex row_index;                  // find_row's cache
  // Previews for display, and the photos whose preview file is being read; emptied with the
  // library, as is the record of photos whose preview render failed (id: the settings text it
  // failed with), which the backfill leaves out while their settings stay.
  ThumbnailCache thumbnails;
  std::unordered_set<std::int64_t> thumbnails_reading;
  std::unordered_map<std::int64_t, std::string> failed_previews;

  // Moves the current photo by `step` rows, clamped to the list; that photo becomes the only
  // selected one and the anchor. False, with nothing changed, when there is no current photo
  // or it is not listed; true also when the clamp kept it where it was.
  bool step_current(int step);

  // The first row of `id` in `photos`, or none. Looks up an index made once per list
  // revision, so that refreshing a row of a long list does not walk the list.
  catalog::PhotoRow* find_row(std::int64_t id);
};

// A library as just opened on `catalog`: no current photo, empty lists, the default filter,
// source All, `sort` as given (the preference at that moment).
Library fresh_library(catalog::Catalog catalog, SortOrder sort);

// Screen pixels of a rendered preview: B, G, R, A bytes (alpha 255), rows without padding.
struct DisplayImage {
  render::DisplayPixels pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The last rendered preview of the loaded photo, as the canvas shows it.
struct Preview {
  settings::Geometry geometry;                   // of the render
  std::shared_ptr<const DisplayImage> picture;   // the edited photo
  std::shared_ptr<const DisplayImage> unedited;  // the compare modes' before picture, or none
  double width = 0;  // the size the canvas shows it at, in full-size output pixels
  double height = 0;
  std::uint32_t long_edge = 0;  // asked for
  bool whole_frame = false;     // rendered for the crop tool, without the crop
  std::chrono::steady_clock::time_point at;
};

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct ImageSize {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// A drag under way on the photo canvas: set when a button goes down on it, cleared when it goes
// up. Crop drags remember the box and the pointer (in preview pixels) at the start.
struct CropDragStart {
  settings::Crop box;
  double x = 0;
  double y = 0;
};
struct PanDrag {
  float x = 0;  // the last pointer position, window pixels
  float y = 0;
};
struct CropCornerDrag {
  std::uint8_t corner = 0;  // top-left 0, top-right 1, bottom-right 2, bottom-left 3
  CropDragStart start;
};
struct CropEdgeDrag {
  std::uint8_t edge = 0;  // top 0, right 1, bottom 2, left 3
  CropDragStart start;
};
struct CropMoveDrag {
  CropDragStart start;
};
struct SpotDrag {
  std::size_t index = 0;  // in "spots"
  bool source = false;    // the spot's source, else the spot itself
};
struct MaskHandleDrag {
  std::uint32_t mask = 0;
  // 0: a linear area's start or a radial area's centre; 1: the linear end or the horizontal
  // radius; 2 and above: the linear end or the vertical radius.
  std::uint8_t handle = 0;
};
struct BrushDrag {
  std::uint32_t mask = 0;
};
using CanvasDrag = std::variant<std::monostate, PanDrag, CropCornerDrag, CropEdgeDrag, CropMoveDrag,
                                SpotDrag, MaskHandleDrag, BrushDrag>;

// The photo open in the loupe or the editor, with its working settings.
struct LoadedPhoto {
  std::optional<std::size_t> selected_spot;
  std::optional<Preview> preview;
  std::filesystem::path path;
  settings::Settings settings;  // working copy: the panels show it, the canvas renders it
  std::optional<std::string> load_error;
  std::optional<std::uint32_t> selected_mask;
  // The photo canvas's last laid-out bounds (x, y, width, height), shared with the canvas view.
  std::shared_ptr<std::optional<std::array<float, 4>>> canvas_bounds =
      std::make_shared<std::optional<std::array<float, 4>>>();
  std::int64_t photo_id = 0;
  ImageSize image_size;                              // from the record, then from the decoded file
  std::optional<render::SourcePixels> source_image;  // the decoded working picture
  // The photo at full resolution, decoded once a preview needs more pixels than the source
  // has; `full_load_requested` while that decode runs.
  std::optional<render::SourcePixels> full_image;
  // Bumped by every preview render started; a running render whose number it no longer holds
  // gives up. Shared with the render, which only reads it.
  std::shared_ptr<std::atomic<std::uint64_t>> render_generation =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<const settings::Histogram> histogram;
  float brush_size = 0.06f;
  float brush_feather = 60.0f;
  bool brush_erase = false;
  bool spot_clone = false;     // new spots clone instead of heal
  std::uint64_t hsl_band = 0;  // the colour mixer's band, shown as at most 7
  float spot_size = 0.025f;
  Rgba8 overlay_colour;
  bool loading = true;
  bool full_load_requested = false;
  bool render_in_flight = false;
  bool rerender = true;
  bool before_after = false;
  bool split = false;
  bool side_by_side = false;
  bool show_clipping = false;
  bool fitted = false;
  bool last_render_uncropped = false;  // the whole-frame flag of the preview last shown
  bool show_mask = false;
  bool detection_running = false;
  std::uint8_t curve_channel = 0;
  std::uint8_t grading_wheel = 0;
  std::optional<float> crop_aspect;
  std::uint64_t preview_revision = 1;
  CanvasDrag canvas_drag;
  // The settings as they were when the drag began, kept from a press that starts anything but
  // a pan until the release; the release saves the drag only when the settings differ.
  std::optional<settings::Settings> drag_start_settings;
  // The looks panel's previews of this photo, by look name, with the photo and the hash of the
  // settings they were rendered from; `look_previews_loading` while a render of them runs.
  std::unordered_map<std::string, std::shared_ptr<const imageio::Rgba8Picture>> look_previews;
  std::optional<std::pair<std::int64_t, std::uint64_t>> look_previews_key;
  bool look_previews_loading = false;
};

// The built-in look last tried on a photo, with the settings from before the first of the
// looks tried one after another. `result` is what the look's last change left stored: once the
// photo holds anything else (a turn, an undo, another photo's edits pasted) the record no
// longer describes it, and looks.h's `open_photo_look` treats it as absent.
struct AppliedLook {
  std::string look_id;
  settings::Settings base;
  std::int64_t photo = 0;
  float strength = 1.0f;
  std::optional<settings::Settings> result;
};

enum class JobKind : std::uint8_t { Import = 0, Export = 1, Print = 2 };

// A job started from the window that has not finished.
struct RunningJob {
  std::shared_ptr<std::atomic<std::uint32_t>> done;  // written by the job, read by the views
  std::uint64_t job_id = 0;
  std::uint32_t total = 0;
  JobKind kind = JobKind::Import;
};

class LibraryHost;
struct EditorState;

// A sample photo's import, whose end opens the photo in its album.
struct PendingSampleImport {
  std::filesystem::path path;  // the sample photo
  std::uint64_t job_id = 0;
  std::function<void(EditorState&, LibraryHost&)> then;  // may be empty
};

// The compare view's linked zoom: centre in fractions of a tile.
struct CompareZoom {
  bool on = false;
  float x = 0.5f;
  float y = 0.5f;
};

// The Editor's fields that library operations use. Each later part of the library adds the
// fields it owns here (the store, change groups, caches ...), never a second state record.
struct EditorState {
  std::optional<Library> library;
  std::optional<LoadedPhoto> loaded_photo;
  Mode mode = Mode::Library;
  LibraryView view = LibraryView::Grid;
  EditTool tool = EditTool::None;
  std::optional<AppliedLook> applied_look;
  bool slideshow_playing = false;
  float slideshow_seconds = 4.0f;  // per slide, from the slideshow controls
  std::chrono::steady_clock::time_point slideshow_advanced_at;
  bool slideshow_captions = true;  // the slideshow shows each photo's title and caption
  doc::jobs::Jobs jobs = doc::jobs::new_jobs();  // the Editor's job registry
  std::vector<RunningJob> running_jobs;
  bool thumbnails_running = false;  // a backfill job is under way
  std::optional<PendingSampleImport> pending_sample_import;
  std::chrono::steady_clock::time_point last_list_poll;
  CompareZoom compare_zoom;
  // Where the map view's area was laid out last, in window pixels: its top-left corner and
  // size, valid once `map_laid_out` is set.
  bool map_laid_out = false;
  std::array<float, 2> map_origin{};
  std::array<float, 2> map_size{};
  // The map's camera (map_navigation.h): `map_center` is shown in the middle of the area at
  // `map_scale` pixels per world unit; it holds a camera only while `map_positioned` is set,
  // which is cleared when the pins change so that the next render fits them.
  bool map_positioned = false;
  std::array<double, 2> map_center{0.5, 0.5};
  double map_scale = 128;
  // A pan: the centre and the pointer (window pixels) when the left button went down.
  std::array<double, 2> map_drag_origin{};
  std::array<float, 2> map_drag_start{};
  MapDrag map_drag = MapDrag::None;
  // The pins last computed, with the library revision and photo list length they were
  // computed for; `map_points_valid` is off until the first computation.
  MapPins map_points = std::make_shared<const std::vector<MapPin>>();
  bool map_points_valid = false;
  std::uint64_t map_points_revision = 0;
  std::uint64_t map_points_list_len = 0;
  std::chrono::steady_clock::time_point last_change;  // of the last change to a photo
  std::optional<std::string> status_message;          // the library view's status bar
  std::uint64_t next_group_serial = 1;                // the next ChangeGroup's serial
  // The photo whose title and caption the inspector's fields were filled from.
  std::optional<std::int64_t> inspector_photo;
  // The left edit column's tab: 0 looks, 1 history, 2 versions.
  std::uint8_t edit_left_tab = 0;
  Store store;  // photo.json; written with save_store after each change of it
  // The shell's recent libraries, newest first; written to recent.json after every change.
  std::vector<std::filesystem::path> recent_libraries;
  // The smart album whose rules the inspector shows (set while the source is a collection).
  std::optional<std::int64_t> rules_album;
  // The missing-file scan: the list revision last scanned and when the scan last started.
  std::uint64_t scan_revision = 0;
  std::chrono::steady_clock::time_point scan_started_at;
  bool scanning_files = false;  // a scan is under way; only its result clears this
  // The folder of the last export started, and the PDF the last save as PDF wrote.
  std::optional<std::filesystem::path> last_export_folder;
  std::optional<std::filesystem::path> last_print_file;
};

}  // namespace photo_app::library
