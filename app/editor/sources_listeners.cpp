/*
 * Turns what a sidebar row, button or menu knows at render time into callbacks that act on the
 * library later. Row clicks, the import buttons and the new-album buttons go through
 * with_editor_library, which hands them the library state and its host; most menu entries reach
 * the same pair through menu_entry_listener and then the Editor's with_library. The two menu
 * builders put their entries together from the single-entry functions, while the fold and reveal
 * listeners are handed only the Editor or its context.
 */
#include "app/editor/sources_listeners.h"

#include <span>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/editor/access.h"
#include "app/editor/action_handlers.h"
#include "app/editor/browser_controls.h"
#include "app/editor/library_listeners.h"
#include "library/albums.h"
#include "library/import.h"
#include "library/navigation.h"
#include "library/open_paths.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

namespace fs = std::filesystem;

// Takes the variant apart once, while the row renders, and returns a lambda made for the
// alternative found. Both branches end in the same set_source call; they differ only in what the
// listener carries until the click.
gui::Div::ClickFn on_source_row_click(gui::WeakEntity<Editor> editor, library::Source source) {
  return std::visit(
      [&](auto& kind) -> gui::Div::ClickFn {
        using Kind = std::decay_t<decltype(kind)>;
        // Chosen at compile time for each alternative, so a new one added to the variant lands in
        // the else branch and is captured by copy there.
        if constexpr (std::is_same_v<Kind, catalog::scope::Keyword>) {
          // `kind` refers into `source`, so this move empties what it refers to: nothing in this
          // branch may read `kind` afterwards.
          return [editor = std::move(editor), source = std::move(source)](
                     const gui::ClickEvent&, gui::Window& window, gui::App& app) {
            with_editor_library(editor, app, window,
                                [&](library::EditorState& s, library::LibraryHost& h) {
                                  // The lambda is not mutable, so its captured source is const and
                                  // keeps its value for a second click on the same row.
                                  library::set_source(s, h, source);
                                });
          };
        } else {
          // The source alone (no name, at most an id), not the whole variant: the listener
          // then fits its function's own room, and a row's click costs a frame no allocation.
          return [editor = std::move(editor), kind](const gui::ClickEvent&, gui::Window& window,
                                                    gui::App& app) {
            with_editor_library(editor, app, window,
                                [&](library::EditorState& s, library::LibraryHost& h) {
                                  // Puts the bare alternative back into a Source, so set_source
                                  // gets the same type from both branches.
                                  library::set_source(s, h, library::Source(kind));
                                });
          };
        }
      },
      source);
}

gui::Div::ClickFn on_album_row_click(gui::WeakEntity<Editor> editor, std::int64_t collection) {
  // The Collection converts to a Source here and takes the else branch above: for album 7 the
  // listener holds the weak handle and Collection{7}, nothing more.
  return on_source_row_click(std::move(editor), catalog::scope::Collection{collection});
}

ui::ClickHandler on_folder_fold_click(gui::WeakEntity<Editor> editor, std::int64_t folder) {
  return ui::click_handler([editor = std::move(editor), folder](
                               const gui::ClickEvent&, gui::Window& window, gui::App& app) {
    // Outside the update on purpose: the click stops here even when the Editor is gone and the
    // update does not run.
    window.stop_propagation();
    with_editor_update(editor, app, window, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      toggle_folder_fold(e, folder, cx);
    });
  });
}

// Both paths have the same type, so a caller that swaps them still compiles: the first goes to the
// sync entry, the second to the reveal entry.
gui::widgets::PopupMenu::Builder on_source_context_menu(gui::WeakEntity<Editor> editor,
                                                        fs::path sync_path, fs::path reveal_path) {
  // The captures are const inside the builder, so each menu it builds gets its own copies of the
  // handle and the paths, and the builder can run again.
  return [editor = std::move(editor), sync_path = std::move(sync_path),
          reveal_path = std::move(reveal_path)](gui::widgets::PopupMenu menu, gui::Window&,
                                                gui::App&) {
    // Read when the menu is built, not when the row renders, so the labels are those in force at
    // that moment.
    const ui::texts::Texts& t = ui::texts::texts();
    return std::move(menu)
        .item(std::string(t.sync_folder), on_folder_sync_click(editor, sync_path))
        .item(std::string(t.show_in_file_manager), on_folder_reveal_click(editor, reveal_path));
  };
}

gui::widgets::PopupMenu::ItemFn on_folder_sync_click(gui::WeakEntity<Editor> editor,
                                                     fs::path folder) {
  // The kit's menu closes itself before an entry's function runs: no dismiss of our own.
  return menu_entry_listener(
      std::move(editor), nullptr,
      [folder = std::move(folder)](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
        // The entry hands over only the Editor, so the library state and host are fetched here.
        // The window goes along by address, since with_library also accepts none.
        e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
          library::sync_folder(s, h, folder);
        });
      });
}

gui::widgets::PopupMenu::ItemFn on_folder_reveal_click(gui::WeakEntity<Editor> editor,
                                                       fs::path folder) {
  // Needs nothing from the Editor but its context, yet still runs through the weak handle, so no
  // file manager opens once the Editor is gone.
  return menu_entry_listener(
      std::move(editor), nullptr,
      [folder = std::move(folder)](Editor&, gui::Window&, gui::Context<Editor>& cx) {
        cx.reveal_path(folder);
      });
}

gui::widgets::PopupMenu::Builder on_album_context_menu(gui::WeakEntity<Editor> editor,
                                                       std::string name, std::int64_t collection) {
  // The name is carried for the rename entry alone; deleting needs just the id.
  return [editor = std::move(editor), name = std::move(name), collection](
             gui::widgets::PopupMenu menu, gui::Window&, gui::App&) {
    const ui::texts::Texts& t = ui::texts::texts();
    return std::move(menu)
        .item(std::string(t.sources_rename), on_album_context_rename(editor, name, collection))
        .item(std::string(t.library.delete_album), on_album_context_delete(editor, collection));
  };
}

gui::widgets::PopupMenu::ItemFn on_album_context_rename(gui::WeakEntity<Editor> editor,
                                                        std::string name, std::int64_t collection) {
  return menu_entry_listener(
      std::move(editor), nullptr,
      [name = std::move(name), collection](Editor& e, gui::Window& window,
                                           gui::Context<Editor>& cx) {
        e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
          // `name` is the album's name as of the render. It is copied into the by-value parameter,
          // because the captured string is const and has to survive for another run of the entry.
          open_album_rename(s, h, collection, name);
        });
      });
}

gui::widgets::PopupMenu::ItemFn on_album_context_delete(gui::WeakEntity<Editor> editor,
                                                        std::int64_t collection) {
  return menu_entry_listener(
      std::move(editor), nullptr,
      [collection](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
        e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
          library::delete_album(s, h, collection);
        });
      });
}

namespace {

// The library's choose_and_import in an update of the Editor: the one command behind
// "add-folder" and "import".
void choose_and_import(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app) {
  // The lambda captures nothing: which folder or files to import is not known here, and is left to
  // the library's own choice step.
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    library::choose_and_import(s, h);
  });
}

}  // namespace

ui::ClickHandler on_add_folder_import(gui::WeakEntity<Editor> editor) {
  return ui::click_handler(
      [editor = std::move(editor)](const gui::ClickEvent&, gui::Window& window, gui::App& app) {
        choose_and_import(editor, window, app);
      });
}

ui::WindowAction on_import_click(gui::WeakEntity<Editor> editor) {
  // Same command as the button above, but wrapped as a window action, which gets no click event.
  return ui::window_action([editor = std::move(editor)](gui::Window& window, gui::App& app) {
    choose_and_import(editor, window, app);
  });
}

namespace {

// The album name sheet's opener the action handlers use, for a new album or smart album.
ui::ClickHandler new_album_listener(gui::WeakEntity<Editor> editor, bool smart) {
  // One listener for both buttons; `smart` is fixed when it is made and passed through unchanged
  // as the kind of album the sheet is for.
  return ui::click_handler([editor = std::move(editor), smart](const gui::ClickEvent&,
                                                               gui::Window& window, gui::App& app) {
    with_editor_library(editor, app, window,
                        [smart](library::EditorState& s, library::LibraryHost& h) {
                          album_name_sheet(s, h, smart);
                        });
  });
}

}  // namespace

ui::ClickHandler on_new_album_click(gui::WeakEntity<Editor> editor) {
  return new_album_listener(std::move(editor), false);
}

ui::ClickHandler on_new_smart_album_click(gui::WeakEntity<Editor> editor) {
  return new_album_listener(std::move(editor), true);
}

void open_album_rename(library::EditorState& state, library::LibraryHost& host,
                       std::int64_t collection, std::string name) {
  // Checked before the sheet opens, so a rename is never offered while no library is there to hold
  // the album.
  if (!state.library) return;
  host.open_sheet(library::AlbumNameSheet{
      library::AlbumNameSheet::Rename{.collection = collection, .name = std::move(name)}});
}

}  // namespace photo_app::editor
