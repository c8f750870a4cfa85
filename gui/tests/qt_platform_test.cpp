// The Qt platform's windows and services on Qt's offscreen platform: what Qt events become,
// and the dialogs answered as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <fstream>

#include "gui/platform/qt/qt_platform.h"
#include "gui/tests/tree_view.h"

namespace {

// Keeps the inputs in the order they arrive, as copies that outlast the call. A test sets
// `accepts` and `caret` to choose what the window is told when it asks about text input.
struct Recorder final : gui::PlatformWindowHandler {
  std::vector<gui::PlatformInput> inputs;
  bool accepts = false;
  std::optional<gui::Bounds<>> caret;
  void on_frame_requested() override {}
  void on_input(const gui::PlatformInput& i) override { inputs.push_back(i); }
  void on_resize(gui::Size<>, float) override {}
  bool on_should_close() override { return false; }
  void on_active_changed(bool) override {}
  bool accepts_text_input() const override { return accepts; }
  std::optional<gui::Bounds<>> text_caret_bounds() override { return caret; }
};

// Gives the first visible top-level widget of type W, or null. The visibility check passes over a
// dialog that is closed but not yet deleted.
template <class W>
W* find_window() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<W*>(w); t && t->isVisible()) return t;
  }
  return nullptr;
}

// Each test gets its own platform and window. `surface` is the widget behind the window, not owned
// here; it stays null when no title matches, so tests assert it before sending events.
class QtPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::WindowOptions o;
    o.bounds = gui::Bounds<>{{0, 0}, {200, 100}};
    o.title = "Qt platform test";
    o.titlebar.transparent = true;
    window = platform.open_window(o, recorder, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowTitle() == "Qt platform test") surface = w;
    }
  }
  void TearDown() override {
    // deleteLater() takes effect only when its event is delivered, and no event loop runs here.
    // Resetting the window first lets any deletion it queues be flushed too, so that no widget
    // with the same title is left for the next SetUp to find.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Sends one key press and gives the last input it caused, or nothing if it caused none.
  // sendEvent runs the handler before it returns, so there is no waiting. An input of another kind
  // makes std::get throw.
  std::optional<gui::Keystroke> press(int key, Qt::KeyboardModifiers m, const QString& text = {}) {
    recorder.inputs.clear();
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    QCoreApplication::sendEvent(surface, &e);
    if (recorder.inputs.empty()) return std::nullopt;
    return std::get<gui::KeyDownEvent>(recorder.inputs.back()).keystroke;
  }

  // Before the platform: the test platform makes the application with the offscreen plugin.
  gui::TestPlatform offscreen;
  gui::qt::QtPlatform platform{""};
  // Declared before `window` so that it is destroyed after it, as the window was opened with this
  // handler.
  Recorder recorder;
  std::unique_ptr<gui::PlatformWindow> window;
  QWidget* surface = nullptr;
};

TEST_F(QtPlatformTest, KeysArriveInTheBindingNotation) {
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->windowFlags() & Qt::FramelessWindowHint);
  // `expected` is the binding notation; `key_char` is the text the key types, with nullopt for
  // none.
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    const char* expected;
    std::optional<std::string> key_char;
  };
  // Enter, tab and ctrl-a come with control characters as their text, which must not turn into
  // key_char. The last row has the key code of a capital but the small letter as text, and the
  // text is what names the key.
  const Case cases[] = {
      {"enter types nothing", Qt::Key_Return, Qt::NoModifier, "\r", "enter", std::nullopt},
      {"tab is a key, not a focus move", Qt::Key_Tab, Qt::NoModifier, "\t", "tab", std::nullopt},
      {"backtab is shift-tab", Qt::Key_Backtab, Qt::ShiftModifier, "", "shift-tab", std::nullopt},
      {"ctrl-a names the letter", Qt::Key_A, Qt::ControlModifier, "\x01", "ctrl-a", std::nullopt},
      {"shift-a types a capital", Qt::Key_A, Qt::ShiftModifier, "A", "shift-a", "A"},
      {"shifted punctuation is its character", Qt::Key_Question, Qt::ShiftModifier, "?", "shift-?",
       "?"},
      {"space", Qt::Key_Space, Qt::NoModifier, " ", "space", " "},
      {"function key", Qt::Key_F5, Qt::NoModifier, "", "f5", std::nullopt},
      {"super is the platform key", Qt::Key_Up, Qt::MetaModifier, "", "super-up", std::nullopt},
      {"a letter of another script", 0x0416, Qt::NoModifier, QString::fromUtf8("\xD0\xB6"),
       "\xD0\xB6", "\xD0\xB6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto k = press(c.key, c.modifiers, c.text);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->unparse(), c.expected);
    EXPECT_EQ(k->key_char, c.key_char);
  }
  // Modifier keys alone are no keystrokes.
  EXPECT_FALSE(press(Qt::Key_Shift, Qt::ShiftModifier));
  EXPECT_FALSE(press(Qt::Key_Control, Qt::ControlModifier));
}

TEST_F(QtPlatformTest, InputMethodTextAndQueriesGoThroughTheHandler) {
  ASSERT_TRUE(surface);
  // Qt counts the cursor in UTF-16 units, the handler in UTF-8 bytes. Position 1 is after the
  // first character, one unit in Qt but three bytes in UTF-8.
  QList<QInputMethodEvent::Attribute> attributes{{QInputMethodEvent::Cursor, 1, 1}};
  QInputMethodEvent e(QString::fromUtf8("\xE4\xBD\xA0h"), attributes);
  e.setCommitString("ok");
  QCoreApplication::sendEvent(surface, &e);
  ASSERT_EQ(recorder.inputs.size(), 1u);
  const auto& ime = std::get<gui::ImeInputEvent>(recorder.inputs[0]);
  EXPECT_EQ(ime.commit, "ok");
  EXPECT_EQ(ime.preedit, "\xE4\xBD\xA0h");
  // The caret after the first character: three bytes in.
  EXPECT_EQ(ime.preedit_caret, 3u);

  EXPECT_FALSE(surface->inputMethodQuery(Qt::ImEnabled).toBool());
  recorder.accepts = true;
  recorder.caret = gui::Bounds<>{{5, 6}, {1, 14}};
  // Nothing tells the window that the recorder changed, so the query has to ask the handler anew.
  EXPECT_TRUE(surface->inputMethodQuery(Qt::ImEnabled).toBool());
  EXPECT_EQ(surface->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), QRectF(5, 6, 1, 14));
}

TEST_F(QtPlatformTest, DroppedLocalFilesArriveAsPaths) {
  ASSERT_TRUE(surface);
  QMimeData data;
  // The web address travels with the local file and must be left out of the paths without the
  // whole drag being refused.
  data.setUrls({QUrl::fromLocalFile("/photos/a b.jpg"), QUrl("https://example.org/x.jpg")});
  QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &enter);
  QDropEvent drop(QPointF(30, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &drop);
  ASSERT_EQ(recorder.inputs.size(), 2u);
  const auto& entered = std::get<gui::FileDropEvent>(recorder.inputs[0]);
  EXPECT_EQ(entered.kind, gui::FileDropEvent::Kind::Entered);
  EXPECT_EQ(entered.position, (gui::Point<>{10, 20}));
  EXPECT_EQ(entered.paths.paths, (std::vector<std::filesystem::path>{"/photos/a b.jpg"}));
  const auto& dropped = std::get<gui::FileDropEvent>(recorder.inputs[1]);
  EXPECT_EQ(dropped.kind, gui::FileDropEvent::Kind::Submit);
  EXPECT_EQ(dropped.position, (gui::Point<>{30, 40}));

  // A drag that carries no local file is refused.
  recorder.inputs.clear();
  QMimeData web;
  web.setUrls({QUrl("https://example.org/x.jpg")});
  QDragEnterEvent refused(QPoint(10, 20), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &refused);
  EXPECT_TRUE(recorder.inputs.empty());
  EXPECT_FALSE(refused.isAccepted());
}

// File URLs become the bytes of their paths; only this machine's files count.
TEST_F(QtPlatformTest, DroppedFileUrlsKeepTheirPathBytesAndOnlyLocalHosts) {
  ASSERT_TRUE(surface);
  // Sends one drag-enter with the given URLs and returns the paths reported, or an empty list when
  // the handler got no input.
  const auto entered_paths = [&](std::initializer_list<const char*> urls) {
    recorder.inputs.clear();
    QMimeData data;
    QList<QUrl> list;
    for (const char* u : urls) list.push_back(QUrl(QString::fromLatin1(u)));
    data.setUrls(list);
    QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &enter);
    if (recorder.inputs.empty()) return std::vector<std::filesystem::path>{};
    return std::get<gui::FileDropEvent>(recorder.inputs[0]).paths.paths;
  };
  // %FF decodes to a byte that is not valid UTF-8. A path passed through a QString as text would
  // lose it, so the raw byte is expected.
  EXPECT_EQ(entered_paths({"file:///photos/a%FF.jpg"}),
            (std::vector<std::filesystem::path>{std::string("/photos/a\xff.jpg")}));
  EXPECT_EQ(entered_paths({"file://nas/x.jpg"}), std::vector<std::filesystem::path>{});
  // Naming localhost is the same as naming no host, whatever the case, and %20 becomes a space.
  EXPECT_EQ(entered_paths({"file://localhost/x.jpg", "file://LocalHost/y%20z.jpg"}),
            (std::vector<std::filesystem::path>{"/x.jpg", "/y z.jpg"}));
}

TEST_F(QtPlatformTest, ClipboardTextGoesRoundTrip) {
  platform.write_to_clipboard("caption \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(platform.read_from_clipboard(), "caption \xC3\xA9t\xC3\xA9");
}

TEST_F(QtPlatformTest, AMessageBoxSendsTheAnswerClicked) {
  auto [tx, rx] = gui::oneshot<std::size_t>();
  window->prompt(gui::PromptLevel::Warning, "Remove 3 photos?", "The files stay.",
                 {"Remove", "Cancel"}, std::move(tx));
  auto* box = find_window<QMessageBox>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "Remove 3 photos?");
  EXPECT_EQ(box->informativeText(), "The files stay.");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  QAbstractButton* cancel = nullptr;
  // Found by label, so the order in which the box lists its buttons does not matter.
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == "Cancel") cancel = b;
  }
  ASSERT_TRUE(cancel);
  cancel->click();
  // The answer is the position in the list given to prompt(), {"Remove", "Cancel"}, so Cancel is
  // 1. click() runs its handlers at once, so the reply is already there.
  EXPECT_EQ(rx.try_recv(), 1u);
}

TEST_F(QtPlatformTest, FileDialogsChooseFilesAndFoldersAndCanBeCancelled) {
  const auto dir = gui_test::temp_folder();
  std::filesystem::create_directories(dir / "trip");
  std::ofstream(dir / "a.jpg") << "x";
  // Runs one prompt from opening to answer: finds the dialog, selects `pick`, accepts or rejects,
  // then reads the reply.
  auto choose = [&](gui::PathPromptOptions options, const std::filesystem::path& pick,
                    bool accept) {
    auto [tx, rx] = gui::oneshot<gui::PathPrompt>();
    platform.prompt_for_paths(options, std::move(tx));
    auto* dialog = find_window<QFileDialog>();
    EXPECT_TRUE(dialog);
    // The lambda returns a value, so ASSERT_TRUE cannot be used in it; a missing dialog becomes a
    // Failed result instead of a null dereference.
    if (!dialog) return gui::PathPrompt{gui::PathPrompt::Kind::Failed, {}, "no dialog"};
    // A native dialog would not offer the widgets that the test drives.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    dialog->setDirectory(QString::fromStdString(dir.string()));
    dialog->selectFile(QString::fromStdString(pick.string()));
    // Through QDialog, where accept is public: the dialog's own override runs.
    QDialog* as_dialog = dialog;
    if (accept) {
      as_dialog->accept();
    } else {
      as_dialog->reject();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto got = rx.try_recv();
    EXPECT_TRUE(got);
    return got.value_or(gui::PathPrompt{gui::PathPrompt::Kind::Failed, {}, "no answer"});
  };
  auto file = choose({.files = true, .directories = false}, dir / "a.jpg", true);
  EXPECT_EQ(file.kind, gui::PathPrompt::Kind::Chosen);
  EXPECT_EQ(file.paths, (std::vector<std::filesystem::path>{dir / "a.jpg"}));
  // Where files and folders are asked for, accepting a folder chooses it.
  auto folder = choose({.files = true, .directories = true, .multiple = true}, dir / "trip", true);
  EXPECT_EQ(folder.kind, gui::PathPrompt::Kind::Chosen);
  EXPECT_EQ(folder.paths, (std::vector<std::filesystem::path>{dir / "trip"}));
  auto cancelled = choose({.files = true}, dir / "a.jpg", false);
  EXPECT_EQ(cancelled.kind, gui::PathPrompt::Kind::Cancelled);

  auto [tx, rx] = gui::oneshot<gui::PathPrompt>();
  platform.prompt_for_paths({.files = false, .directories = false}, std::move(tx));
  // Asking for neither files nor folders must be answered at once: the reply is dereferenced with
  // no dialog handled in between.
  EXPECT_EQ(rx.try_recv()->kind, gui::PathPrompt::Kind::Failed);
}

}  // namespace
