/*
 * Turns a folder into the Editor's open library. The remembered library, the default one and the
 * folder prompt all end in open_library, which opens or creates the catalogue, sends an error that
 * counts as damage through recover, and only then replaces the Editor's library and resets mode,
 * view and loaded photo. Its failures return before any Editor state changes, so the caller can go
 * on with the previous library. Follow-up work that may be slow goes to the background executor,
 * which gets its own copy of the folder and a reference to the host.
 */
#include "library/open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/text.h"
#include "catalog/backups.h"
#include "catalog/catalog.h"
#include "catalog/previews.h"
#include "library/history.h"
#include "library/housekeeping.h"
#include "library/photo_list.h"
#include "library/store.h"
#include "shell/core/recent.h"

namespace photo_app::library {

namespace {

namespace fs = std::filesystem;

// A path that is a folder: exists and is a directory (a link to one counts).
bool is_folder(const fs::path& path) {
  // The error_code overload makes a path that is missing or cannot be examined answer false
  // instead of throwing.
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Looks at the entry itself and not at a link's target, so a dangling link still counts as a name
// in use.
bool entry_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// stat follows links: a link to a regular file passes, while a folder, a device or a missing path
// does not.
bool is_plain_file(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void report_failure(LibraryHost& host, const catalog::CatalogError& error) {
  const Texts& texts = host.texts();
  std::string message =
      error.kind == catalog::CatalogErrorKind::NewerVersion
          ? std::string(texts.library_newer)
          : base::fill_placeholders(texts.library_not_opened, {{"error", error.message()}});
  host.show_toast({.message = std::move(message), .sticky = true});
  host.notify();
}

// Copies `from` over `to` through "<to>.part" in the same folder, flushed and renamed into
// place, every call through base::file_ops(); no temporary file is left on failure.
base::Result<void, base::IoError> copy_into_place(const fs::path& from, const fs::path& to) {
  auto source = base::UniqueFd::open(from, O_RDONLY);
  if (!source) return base::fail(source.error());
  fs::path part = to;
  part += ".part";
  (void)base::file_ops().unlink(part.c_str());
  // The unlink above clears a part file left by an interrupted copy, so the bytes go into a newly
  // created file.
  auto target = base::UniqueFd::open(part, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!target) return base::fail(target.error());
  std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
  while (true) {
    auto got = base::file_ops().read(source->get(), buffer.data(), buffer.size());
    if (!got) {
      // A read interrupted by a signal has delivered nothing and is simply tried again; other
      // errors drop the part file.
      if (got.error() == base::IoError::system(EINTR)) continue;
      (void)target->close();
      (void)base::file_ops().unlink(part.c_str());
      return base::fail(got.error());
    }
    // Zero bytes mean the end of the source. Until then just the bytes received are written, as a
    // read may fill less than the 1 MiB buffer.
    if (*got == 0) break;
    if (auto written = base::write_all(target->get(), std::span(buffer.data(), *got)); !written) {
      (void)target->close();
      (void)base::file_ops().unlink(part.c_str());
      return base::fail(written.error());
    }
  }
  // `to` has not been touched before this point, so a copy that fails earlier leaves it as it was.
  return base::commit_temporary_file(std::move(*target), part, to);
}

struct Recovered {
  catalog::Catalog catalog;
  bool restored = false;  // from a backup (else a new empty catalogue)
};

// Moves the damaged catalogue aside, puts the newest backup in its place (or nothing, so that
// the open creates an empty one) and opens it again.
base::Result<Recovered, catalog::CatalogError> recover(const fs::path& folder, LibraryHost& host,
                                                       catalog::CatalogError first) {
  // Without a regular catalogue file there is nothing to move aside, and the caller gets the error
  // it started with.
  if (!is_plain_file(folder / catalog::catalog_file_name)) return base::fail(std::move(first));
  auto moved = catalog::quarantine_catalog(folder, host.wall_now());
  if (!moved) return base::fail(std::move(moved.error()));
  // Nothing was moved, so the damaged file would only be opened again; the first error is the more
  // useful answer.
  if (!*moved) return base::fail(std::move(first));

  const std::vector<fs::path> backups = catalog::list_backups(folder);
  // The list ends with the newest backup. With no backups the catalogue's name stays free, and the
  // open below creates an empty one.
  if (!backups.empty()) {
    if (auto copied = copy_into_place(backups.back(), folder / catalog::catalog_file_name);
        !copied) {
      return base::fail(catalog::CatalogError::from_io(copied.error()));
    }
  }
  // Recovery is tried once: if the restored copy does not open either, that error is returned and
  // no older backup is tried.
  auto reopened = catalog::open_or_create_catalog(folder, catalog_options(host));
  if (!reopened) return base::fail(std::move(reopened.error()));
  return Recovered{std::move(*reopened), !backups.empty()};
}

}  // namespace

bool has_library_extension(const fs::path& folder) {
  // A path with a trailing separator has an empty filename; its parent_path is the same folder
  // without the separator, so "/a/X.tarnu/" is judged as "X.tarnu".
  const fs::path named = folder.has_filename() ? folder : folder.parent_path();
  const std::string name = named.filename().string();
  // The last dot decides: "a.b.tarnu" passes, "a.tarnu.old" does not, and ".tarnu" alone has its
  // dot at 0 and is refused. The comparison is case-sensitive.
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 &&
         std::string_view(name).substr(dot) == kLibraryExtension;
}

std::string library_name(std::string_view app_name) {
  return fmt::format("{}{}", app_name, kLibraryExtension);
}

std::string numbered_library_name(std::string_view app_name, unsigned number) {
  return fmt::format("{} {}{}", app_name, number, kLibraryExtension);
}

fs::path chosen_library_folder(const fs::path& chosen, bool new_library,
                               std::string_view app_name) {
  if (!new_library) {
    return has_library_extension(chosen) ? chosen : chosen / library_name(app_name);
  }
  fs::path library = chosen / library_name(app_name);
  // With "X.tarnu" and "X 2.tarnu" present, n goes from 2 to 3 and the result is "X 3.tarnu". The
  // folder is only named here, not created.
  for (unsigned n = 2; entry_exists(library); ++n) {
    library = chosen / numbered_library_name(app_name, n);
  }
  return library;
}

std::optional<fs::path> default_library_folder(LibraryHost& host) {
  std::optional<fs::path> base = host.pictures_folder();
  // The data folder is taken as given, without the check that it exists.
  if (!base || !is_folder(*base)) base = host.data_folder();
  if (!base) return std::nullopt;
  const std::string_view app = host.app_name();
  return *base / std::string(app) / library_name(app);
}

bool open_library(EditorState& editor, LibraryHost& host, const fs::path& folder) {
  auto opened = catalog::open_or_create_catalog(folder, catalog_options(host));
  if (!opened) {
    if (!catalog::is_damage(opened.error())) {
      report_failure(host, opened.error());
      return false;
    }
    auto recovered = recover(folder, host, std::move(opened.error()));
    if (!recovered) {
      report_failure(host, recovered.error());
      return false;
    }
    const Texts& texts = host.texts();
    host.show_toast({.message = std::string(recovered->restored ? texts.library_restored
                                                                : texts.library_started_empty)});
    host.notify();
    // From here a recovered catalogue takes the same path as one that opened at once.
    opened = std::move(recovered->catalog);
  }

  // Must come before the assignment below, while the library being left is still the Editor's.
  if (editor.library) record_history(editor, host);
  Library library = fresh_library(std::move(*opened), host.preferences().sort);
  // The sources are filled in on the local object, so the Editor receives a library that is
  // already loaded.
  reload_sources(library, host);
  editor.library = std::move(library);  // the previous library's connection closes here

  editor.scan_revision = 0;
  editor.scan_started_at = host.monotonic_now();
  // The task may outlive this call: the folder is captured by value, while the host is a reference
  // and has to live until the task has run.
  host.run_in_background([folder, &host]() -> EditorUpdate {
    tidy_previews_task(folder, host);
    return {};
  });
  // The loaded photo and the applied look belong to the previous library and must not be carried
  // into this one.
  editor.loaded_photo.reset();
  editor.applied_look.reset();
  editor.mode = Mode::Library;
  editor.view = LibraryView::Grid;
  editor.tool = EditTool::None;

  editor.store.library = folder;
  save_store(editor.store, host);

  // The system's list may block on its own file; it is not the UI thread's business.
  host.run_in_background([folder, &host]() -> EditorUpdate {
    host.add_recent_document(folder);
    return {};
  });
  // A limit of 0 is raised to 1, so the library just opened keeps its place in the list.
  shell::add_recent_path(editor.recent_libraries, folder,
                         std::max<std::uint32_t>(host.preferences().recent_limit, 1));
  if (host.data_folder()) host.save_recent_files(editor.recent_libraries);

  host.focus();
  host.rebuild_app_menus();
  host.notify();
  return true;
}

bool ensure_library(EditorState& editor, LibraryHost& host) {
  if (editor.library) return true;
  // A remembered folder that has gone leads on to the default library. One that exists but does
  // not open gives false, without trying the default.
  if (editor.store.library && is_folder(*editor.store.library)) {
    return open_library(editor, host, *editor.store.library);
  }
  const auto folder = default_library_folder(host);
  if (!folder) return false;
  return open_library(editor, host, *folder);
}

void choose_library_folder(EditorState&, LibraryHost& host, bool new_library) {
  const Texts& texts = host.texts();
  PathPrompt prompt{
      .prompt = std::string(new_library ? texts.prompt_new_library : texts.prompt_open_library),
      .files = false,
      .folders = true,
      .multiple = false,
  };
  // The answer comes later, so the callback uses the Editor and host passed to it and captures
  // only the flag.
  host.prompt_for_paths(std::move(prompt), [new_library](
                                               EditorState& editor, LibraryHost& host,
                                               std::optional<std::vector<fs::path>> answer) {
    if (!answer || answer->empty()) return;
    const fs::path library = chosen_library_folder(answer->front(), new_library, host.app_name());
    (void)open_library(editor, host, library);
  });
}

}  // namespace photo_app::library
