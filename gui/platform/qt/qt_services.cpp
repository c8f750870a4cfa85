// The Qt platform's services: clipboard, message boxes and file dialogs (non-native, opened
// without blocking), and desktop integration through platform/ on worker threads.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

#include <mutex>

#include <fmt/format.h>

#include "base/log.h"
#include "gui/platform/qt/qt_platform.h"
#include "platform/appearance.h"
#include "platform/desktop.h"

namespace gui::qt {

namespace {

// Carries the app's requests to Qt widgets or to the worker pool. Clipboard calls finish before
// returning. Prompts create a dialog that deletes itself, and the answer goes out later through a
// one-shot sender held by the dialog's signal connections. Launching and recent-document calls
// copy their arguments into a background runnable, so the caller gets no result back. Appearance
// changes update appearance_ first and then call the handler, which can therefore read the new
// value.
QString qstring(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A file dialog that also takes folders where files are asked for: Qt's own accept would
// open a selected folder instead of choosing it.
class PathDialog final : public QFileDialog {
 public:
  PathDialog(QWidget* parent, bool take_folders)
      : QFileDialog(parent), take_folders_(take_folders) {}

 protected:
  // With folders allowed, a selection whose entries all exist is taken as it stands, so a folder
  // and a file picked together close the dialog. A typed name that does not exist falls through to
  // Qt's own checks.
  void accept() override {
    if (take_folders_) {
      const QStringList chosen = selectedFiles();
      // Starts false for an empty selection, which would otherwise pass as all existing.
      bool all_exist = !chosen.isEmpty();
      for (const QString& p : chosen) all_exist = all_exist && QFileInfo::exists(p);
      if (all_exist) {
        // Skips QFileDialog's accept, the one that would enter the folder, yet still ends in the
        // finished signal with Accepted.
        QDialog::accept();
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  bool take_folders_;
};

void run_dialog(PathDialog* dialog, OneshotSender<PathPrompt> answer) {
  // Shared because both connections below need the one sender, and whichever fires first must find
  // it alive.
  auto sender = std::make_shared<OneshotSender<PathPrompt>>(std::move(answer));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, sender](int result) {
    // A cancelled dialog sends this just as default-constructed, with no paths.
    PathPrompt p;
    if (result == QDialog::Accepted) {
      p.kind = PathPrompt::Kind::Chosen;
      for (const QString& f : dialog->selectedFiles()) p.paths.emplace_back(f.toStdString());
    }
    sender->send(std::move(p));
  });
  // A dialog deleted without finishing (its window went away) abandons the prompt.
  QObject::connect(dialog, &QObject::destroyed, [sender] {
    // Also runs after a normal finish, since WA_DeleteOnClose destroys the dialog then too; the
    // answer sent from finished has to be the one that counts.
    sender->send(PathPrompt{PathPrompt::Kind::Abandoned, {}, {}});
  });
  dialog->open();
}

}  // namespace

void QtPlatform::write_to_clipboard(const std::string& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(qstring(text));
}

// Returns nothing when the clipboard holds no text, an image alone for example, so callers can
// tell that from an empty string.
std::optional<std::string> QtPlatform::read_from_clipboard() {
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) return std::nullopt;
  const QMimeData* data = c->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  QByteArray b = data->text().toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void QtPlatform::prompt_for_paths(const PathPromptOptions& options,
                                  OneshotSender<PathPrompt> answer) {
  // Answered at once, without a dialog, because neither file mode below would fit.
  if (!options.files && !options.directories) {
    answer.send(PathPrompt{PathPrompt::Kind::Failed, {}, "neither files nor folders to choose"});
    return;
  }
  // The active window becomes the parent and takes the dialog down with it. Only a request for
  // both files and folders needs the override in PathDialog; folders alone use Qt's Directory
  // mode.
  auto* dialog = new PathDialog(QApplication::activeWindow(), options.files && options.directories);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  if (options.files) {
    dialog->setFileMode(options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  } else {
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
  }
  if (!options.prompt.empty()) dialog->setLabelText(QFileDialog::Accept, qstring(options.prompt));
  run_dialog(dialog, std::move(answer));
}

void QtPlatform::prompt_for_new_path(const std::filesystem::path& folder, const std::string& name,
                                     OneshotSender<PathPrompt> answer) {
  // Folders are not taken here: the new path need not exist yet, and Qt's own accept asks before
  // an existing file is replaced.
  auto* dialog = new PathDialog(QApplication::activeWindow(), false);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (!folder.empty()) dialog->setDirectory(QString::fromStdString(folder.string()));
  if (!name.empty()) dialog->selectFile(qstring(name));
  run_dialog(dialog, std::move(answer));
}

// Launching waits for D-Bus or a child process: never on the UI thread.
void QtPlatform::open_url(const std::string& url) {
  // The URL is captured by value because the caller's string may be gone when a worker gets to it.
  dispatcher_->dispatch_background([url] { (void)platform::open_uri(url); });
}

void QtPlatform::open_with_system(const std::filesystem::path& path) {
  dispatcher_->dispatch_background([path] {
    // The caller has already returned by now, so a failure can only be logged.
    if (auto opened = platform::open_path(path); !opened) {
      base::log(base::LogLevel::Warn, "gui::platform",
                fmt::format("could not open {}: {}", path.string(), opened.error().message()));
    }
  });
}

void QtPlatform::reveal_path(const std::filesystem::path& path) {
  dispatcher_->dispatch_background([path] { (void)platform::reveal_path(path); });
}

void QtPlatform::add_recent_document(const std::filesystem::path& path) {
  // Settled here, before the work leaves the calling thread. An app_id_ of "viewer" registers the
  // command "viewer %u", where %u is the desktop entry code for a URL.
  std::string name = app_id_.empty() ? QCoreApplication::applicationName().toStdString() : app_id_;
  dispatcher_->dispatch_background([path, name] {
    // One writer at a time: the list is read, changed and replaced whole.
    static std::mutex writing;
    std::lock_guard lock(writing);
    (void)platform::add_recent_document(path, name, name + " %u");
  });
}

bool QtPlatform::system_animations_enabled() {
  return platform::animations_enabled();
}

std::vector<std::string> QtPlatform::preferred_languages() {
  return platform::preferred_languages();
}

void QtPlatform::set_appearance_handler(Function<void()> on_change) {
  appearance_handler_ = std::make_shared<Function<void()>>(std::move(on_change));
  // One watch serves every later call: its callback reads appearance_handler_ when a change
  // arrives, so replacing the handler above is enough.
  if (scheme_watch_) return;
  auto to_appearance = [](platform::ColorScheme s) {
    return s == platform::ColorScheme::PreferDark ? WindowAppearance::Dark
                                                  : WindowAppearance::Light;
  };
  // Sets the starting value without calling the handler; until this runs, window_appearance()
  // reports Light.
  appearance_ = to_appearance(platform::color_scheme());
  // The portal's signal arrives on GLib's default context, which Qt's event loop runs.
  scheme_watch_ =
      std::make_unique<platform::ColorSchemeWatch>([this, to_appearance](platform::ColorScheme s) {
        WindowAppearance next = to_appearance(s);
        // Different schemes can map to the same appearance, as all but PreferDark give Light, and
        // such a change is not reported.
        if (next == appearance_) return;
        appearance_ = next;
        // The local copy keeps the function alive if it calls set_appearance_handler and so
        // replaces itself while running.
        auto handler = appearance_handler_;
        if (handler && *handler) (*handler)();
      });
}

void QtWindow::prompt(PromptLevel level, const std::string& message, const std::string& detail,
                      const std::vector<std::string>& answers, OneshotSender<std::size_t> answer) {
  // A child of the surface, so it cannot outlive the window's widget.
  auto* box = new QMessageBox(surface_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  switch (level) {
    case PromptLevel::Info:
      box->setIcon(QMessageBox::Information);
      break;
    case PromptLevel::Warning:
      box->setIcon(QMessageBox::Warning);
      break;
    case PromptLevel::Critical:
      box->setIcon(QMessageBox::Critical);
      break;
  }
  box->setWindowTitle(surface_->windowTitle());
  box->setText(qstring(message));
  if (!detail.empty()) box->setInformativeText(qstring(detail));
  std::vector<QAbstractButton*> buttons;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // The first answer is the default; with one other answer, Escape picks that one.
    buttons.push_back(box->addButton(qstring(answers[i]),
                                     i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
  }
  // The cast holds because addButton with a text and a role creates a QPushButton.
  if (!buttons.empty()) box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  auto sender = std::make_shared<OneshotSender<std::size_t>>(std::move(answer));
  // The result code is ignored; the clicked button is matched against the saved pointers to find
  // its place in answers. With "Save" and "Discard", clicking the second sends 1. When no button
  // matches, nothing is sent.
  QObject::connect(box, &QMessageBox::finished, box, [box, buttons, sender](int) {
    QAbstractButton* clicked = box->clickedButton();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i] == clicked) sender->send(i);
    }
  });
  box->open();
}

}  // namespace gui::qt
