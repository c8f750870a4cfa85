// The photo application's commands: one action type per command, dispatched by keys, the
// application menus, context menus and buttons, and handled by the main window. The unit
// actions take any JSON value and ignore it; Rate and SetLabel carry a byte and are only ever
// made in code (the keymap and the menus), never from JSON.
//
// Every file that binds, dispatches or handles these includes this header, and the executable's
// entry includes it too: the registrations below run only in translation units that are linked.
#pragma once

#include <cstdint>

#include "gui/action.h"
#include "shell/ui/actions.h"

namespace photo {

using shell::AnyJson;

// The star rating 0 to 5 of the selected photos; 0 takes the stars off.
struct Rate {
  std::uint8_t value = 0;
  bool operator==(const Rate&) const = default;
};
// The colour label 0 to 5 of the selected photos: 0 none, 1 red, 2 yellow, 3 green, 4 blue,
// 5 purple.
struct SetLabel {
  std::uint8_t value = 0;
  bool operator==(const SetLabel&) const = default;
};

// Library and files.
struct Import : AnyJson<Import> {};
struct NewLibrary : AnyJson<NewLibrary> {};
struct OpenLibrary : AnyJson<OpenLibrary> {};
struct ShowStart : AnyJson<ShowStart> {};
struct Export : AnyJson<Export> {};
struct ExportAgain : AnyJson<ExportAgain> {};
struct Print : AnyJson<Print> {};
struct ShowInFinder : AnyJson<ShowInFinder> {};
struct SyncFolder : AnyJson<SyncFolder> {};
struct WriteSidecars : AnyJson<WriteSidecars> {};
struct RemoveFromLibrary : AnyJson<RemoveFromLibrary> {};

// History and selection.
struct Undo : AnyJson<Undo> {};
struct Redo : AnyJson<Redo> {};
struct SelectAll : AnyJson<SelectAll> {};
struct SelectNone : AnyJson<SelectNone> {};

// Photo edits.
struct AutoTone : AnyJson<AutoTone> {};
struct AutoWhiteBalance : AnyJson<AutoWhiteBalance> {};
struct BlackWhite : AnyJson<BlackWhite> {};
struct ResetPhoto : AnyJson<ResetPhoto> {};
struct RotateLeft : AnyJson<RotateLeft> {};
struct RotateRight : AnyJson<RotateRight> {};
struct FlipPhoto : AnyJson<FlipPhoto> {};
struct CopySettings : AnyJson<CopySettings> {};
struct PasteSettings : AnyJson<PasteSettings> {};
struct PastePrevious : AnyJson<PastePrevious> {};
struct SyncSettings : AnyJson<SyncSettings> {};
struct VirtualCopy : AnyJson<VirtualCopy> {};
struct TakeSnapshot : AnyJson<TakeSnapshot> {};
struct SaveLook : AnyJson<SaveLook> {};

// Flags.
struct Pick : AnyJson<Pick> {};
struct Reject : AnyJson<Reject> {};
struct Unflag : AnyJson<Unflag> {};

// Albums.
struct NewAlbum : AnyJson<NewAlbum> {};
struct NewSmartAlbum : AnyJson<NewSmartAlbum> {};
struct AddToAlbum : AnyJson<AddToAlbum> {};
struct RemoveFromAlbum : AnyJson<RemoveFromAlbum> {};

// Modes and views.
struct ShowLibrary : AnyJson<ShowLibrary> {};
struct ShowEdit : AnyJson<ShowEdit> {};
struct ShowMap : AnyJson<ShowMap> {};
struct ShowSlideshow : AnyJson<ShowSlideshow> {};
struct PlaySlideshow : AnyJson<PlaySlideshow> {};
struct GridView : AnyJson<GridView> {};
struct LoupeView : AnyJson<LoupeView> {};
struct CompareView : AnyJson<CompareView> {};
struct SurveyView : AnyJson<SurveyView> {};
struct TogglePanels : AnyJson<TogglePanels> {};
struct ToggleFilmstrip : AnyJson<ToggleFilmstrip> {};
struct ShowShortcuts : AnyJson<ShowShortcuts> {};

// The photo view.
struct ToggleBefore : AnyJson<ToggleBefore> {};
struct ToggleSplit : AnyJson<ToggleSplit> {};
struct ToggleSideBySide : AnyJson<ToggleSideBySide> {};
struct ToggleClipping : AnyJson<ToggleClipping> {};
struct ZoomOneToOne : AnyJson<ZoomOneToOne> {};
struct FitPhoto : AnyJson<FitPhoto> {};
struct NextPhoto : AnyJson<NextPhoto> {};
struct PreviousPhoto : AnyJson<PreviousPhoto> {};

// Edit tools.
struct CropTool : AnyJson<CropTool> {};
struct SpotsTool : AnyJson<SpotsTool> {};
struct MasksTool : AnyJson<MasksTool> {};
struct RedEyeTool : AnyJson<RedEyeTool> {};
struct CloseTool : AnyJson<CloseTool> {};

}  // namespace photo

GUI_ACTION(photo, Rate, "Sets the star rating of the selected photos.");
GUI_ACTION(photo, SetLabel, "Sets the colour label of the selected photos (0 removes it).");
GUI_ACTION(photo, Import);
GUI_ACTION(photo, NewLibrary);
GUI_ACTION(photo, OpenLibrary);
GUI_ACTION(photo, ShowStart);
GUI_ACTION(photo, Export);
GUI_ACTION(photo, ExportAgain);
GUI_ACTION(photo, Print);
GUI_ACTION(photo, ShowInFinder);
GUI_ACTION(photo, SyncFolder);
GUI_ACTION(photo, WriteSidecars);
GUI_ACTION(photo, RemoveFromLibrary);
GUI_ACTION(photo, Undo);
GUI_ACTION(photo, Redo);
GUI_ACTION(photo, SelectAll);
GUI_ACTION(photo, SelectNone);
GUI_ACTION(photo, AutoTone);
GUI_ACTION(photo, AutoWhiteBalance);
GUI_ACTION(photo, BlackWhite);
GUI_ACTION(photo, ResetPhoto);
GUI_ACTION(photo, RotateLeft);
GUI_ACTION(photo, RotateRight);
GUI_ACTION(photo, FlipPhoto);
GUI_ACTION(photo, CopySettings);
GUI_ACTION(photo, PasteSettings);
GUI_ACTION(photo, PastePrevious);
GUI_ACTION(photo, SyncSettings);
GUI_ACTION(photo, VirtualCopy);
GUI_ACTION(photo, TakeSnapshot);
GUI_ACTION(photo, SaveLook);
GUI_ACTION(photo, Pick);
GUI_ACTION(photo, Reject);
GUI_ACTION(photo, Unflag);
GUI_ACTION(photo, NewAlbum);
GUI_ACTION(photo, NewSmartAlbum);
GUI_ACTION(photo, AddToAlbum);
GUI_ACTION(photo, RemoveFromAlbum);
GUI_ACTION(photo, ShowLibrary);
GUI_ACTION(photo, ShowEdit);
GUI_ACTION(photo, ShowMap);
GUI_ACTION(photo, ShowSlideshow);
GUI_ACTION(photo, PlaySlideshow);
GUI_ACTION(photo, GridView);
GUI_ACTION(photo, LoupeView);
GUI_ACTION(photo, CompareView);
GUI_ACTION(photo, SurveyView);
GUI_ACTION(photo, TogglePanels);
GUI_ACTION(photo, ToggleFilmstrip);
GUI_ACTION(photo, ShowShortcuts);
GUI_ACTION(photo, ToggleBefore);
GUI_ACTION(photo, ToggleSplit);
GUI_ACTION(photo, ToggleSideBySide);
GUI_ACTION(photo, ToggleClipping);
GUI_ACTION(photo, ZoomOneToOne);
GUI_ACTION(photo, FitPhoto);
GUI_ACTION(photo, NextPhoto);
GUI_ACTION(photo, PreviousPhoto);
GUI_ACTION(photo, CropTool);
GUI_ACTION(photo, SpotsTool);
GUI_ACTION(photo, MasksTool);
GUI_ACTION(photo, RedEyeTool);
GUI_ACTION(photo, CloseTool);
