#include "app/samples/find_sample_photo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/file_ops.h"
#include "gui/window.h"
#include "library/open_paths.h"
#include "shell/core/app.h"

namespace photo_app::samples {

namespace fs = std::filesystem;

namespace {

// Whether the file at `path` is a regular file holding exactly `bytes`; read piece by piece, so
// a large file costs no more memory than a small one.
bool holds_exactly(const fs::path& path, std::span<const std::uint8_t> bytes) {
  auto file = base::UniqueFd::open(path, O_RDONLY | O_CLOEXEC);
  if (!file) return false;
  struct stat info {};
  if (::fstat(file->get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<std::uint64_t>(info.st_size) != bytes.size()) return false;
  std::array<std::uint8_t, 64 * 1024> buffer;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const std::size_t want = std::min(buffer.size(), bytes.size() - offset);
    const ssize_t got = ::read(file->get(), buffer.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // shorter than it said, or unreadable
    const auto n = static_cast<std::size_t>(got);
    if (std::memcmp(buffer.data(), bytes.data() + offset, n) != 0) return false;
    offset += n;
  }
  // A file that grew since fstat is not the same file either.
  std::uint8_t extra = 0;
  return ::read(file->get(), &extra, 1) == 0;
}

class SamplePractice final : public shell::learn::GuidePractice {
 public:
  SamplePractice(std::string key, SampleStep step) : key_(std::move(key)), step_(step) {}
  void run(gui::Window& window, gui::App& app) const override {
    open_guide_sample(key_, step_, window, app);
  }

 private:
  std::string key_;
  SampleStep step_;
};

}  // namespace

std::optional<fs::path> find_identical_file(const fs::path& folder, const SampleFile& file) {
  const fs::path name = fs::path(file.name).filename();
  if (name.empty()) return std::nullopt;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return std::nullopt;
  for (const fs::directory_entry& entry : entries) {
    // A sample with companions is copied into a folder of its own, so an earlier copy lies one
    // level down, under the sample's own file name.
    fs::path candidate = entry.path() / name;
    if (holds_exactly(candidate, file.data)) return candidate;
  }
  return std::nullopt;
}

void open_guide_sample(std::string_view key, SampleStep step, gui::Window& window, gui::App& app) {
  const std::vector<SampleInfo> samples = sample_photos();
  const auto sample = std::find_if(samples.begin(), samples.end(),
                                   [&](const SampleInfo& s) { return s.key == key; });
  if (sample == samples.end()) return;
  const std::optional<fs::path> folder = shell::samples_dir();
  if (!folder) return;
  std::optional<fs::path> copy = find_identical_file(*folder, sample->file);
  if (!copy) {
    auto written = shell::write_sample(*sample, *folder);
    if (!written) return;
    copy = std::move(*written);
  }
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  if (!main) return;
  // The follow-up runs when the import ends, inside the library's update of the Editor; the
  // host of that update knows the Editor, its window and context.
  std::function<void(library::EditorState&, library::LibraryHost&)> then;
  if (step != nullptr) {
    then = [step](library::EditorState&, library::LibraryHost& host) {
      auto* editor_host = dynamic_cast<editor::EditorHost*>(&host);
      if (editor_host == nullptr) return;
      editor::Editor* editor = editor_host->current_editor();
      gui::Window* window = editor_host->current_window();
      gui::Context<editor::Editor>* cx = editor_host->current_context();
      if (editor != nullptr && window != nullptr && cx != nullptr) step(*editor, *window, *cx);
    };
  }
  (void)main->update(app, [&](editor::Editor& editor, gui::Context<editor::Editor>& cx) {
    editor.with_library(&window, cx, [&](library::EditorState& state, library::LibraryHost& host) {
      library::open_sample_photo(state, host, *copy, std::move(then));
    });
  });
}

std::shared_ptr<const shell::learn::GuidePractice> find_sample_photo(std::string key,
                                                                     SampleStep step) {
  return std::make_shared<const SamplePractice>(std::move(key), step);
}

}  // namespace photo_app::samples
