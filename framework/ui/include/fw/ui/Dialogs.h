#pragma once
// Message boxes, message dialogs, the open-file dialog, and our own windows shown modally.
//
// Every one of them goes through the current Presenter: the Qt presenter (the default)
// shows real Qt dialogs and runs modal windows in a nested event loop; tests install a
// TestPresenter (fw/ui/TestPresenter.h) with ScopedPresenter, which records every text
// and answers from a script.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Files.h"
#include "fw/ui/Types.h"

class QMessageBox;

namespace fw::ui {

class Window;

// Icon codes of message dialogs (the framework's codes).
enum class DialogIcon { None = -1, Note = 0, Caution = 1, Stop = 2, Question = 3 };

// Which button closed a message dialog. Closing it any other way (Escape, the window's
// close button) answers Cancel.
enum class DialogButton { Action, Alternate, Cancel };

struct MessageDialogButton {
  std::string caption;
  bool visible = true;
};

// The caption of a standard Cancel button in the run's language ("Cancel", "Annuler").
std::string PlatformCancelCaption();

// A modal dialog with a message, an explanation and up to three buttons. With an
// explanation, the texts get a column of at least kMessageDialogMinTextWidth points.
inline constexpr int kMessageDialogMinTextWidth = 360;
struct MessageDialog {
  DialogIcon icon = DialogIcon::Note;
  std::string title;
  std::string message;
  std::string explanation;
  MessageDialogButton actionButton{"OK", true};  // the default button
  MessageDialogButton alternateActionButton{"Don't Save", false};
  MessageDialogButton cancelButton{PlatformCancelCaption(), false};

  // Shows the dialog on its own and returns the pressed button.
  DialogButton ShowModal() const;
  // Shows it attached to a window (a sheet on macOS; a window-modal dialog here).
  DialogButton ShowModalWithin(Window& parent) const;
};

// The dialog that asks for one existing file.
struct OpenFileDialog {
  std::string title;
  std::string promptText;
  std::string actionButtonCaption;  // "" framework default
  std::string cancelButtonCaption;  // "" framework default
  std::optional<FolderItem> initialFolder;  // none, or a missing folder: the home folder
  std::vector<FileType> filter;  // empty: every file
  bool allowMultipleSelections = false;

  // The chosen file, or nothing when cancelled.
  std::optional<FolderItem> ShowModal() const;
};

// The simple one-button message box.
void MessageBox(const std::string& text);

class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void ShowMessageBox(const std::string& text) = 0;
  // parent: the window the dialog is attached to, or nullptr.
  virtual DialogButton ShowMessageDialog(const MessageDialog& dialog, Window* parent) = 0;
  virtual std::optional<FolderItem> ShowOpenFileDialog(const OpenFileDialog& dialog) = 0;
  // Window::ShowModal of an opened window that is not closed: returns once the window is
  // closed or hidden. The Qt presenter shows it modally and runs a nested event loop
  // (Window::ModalSession).
  virtual void ShowModalWindow(Window& window) = 0;
};

// The Qt boxes that the Qt presenter shows for a message box and a message dialog, built and
// not yet shown (tests look at them; the presenter runs them). Long texts wrap, never at the
// blank before "?", "!", ":" or ";", which they show as a no-break space. Presenters get the
// texts as the program gives them (a TestPresenter records those).
std::unique_ptr<QMessageBox> BuildQtMessageBox(const std::string& text);
std::unique_ptr<QMessageBox> BuildQtMessageDialog(const MessageDialog& dialog, Window* parent);

// The presenter in use: the installed one, else the Qt presenter.
Presenter& CurrentPresenter();
// Installs a presenter (not owned); returns the previous one. nullptr restores Qt's.
Presenter* InstallPresenter(Presenter* presenter);
// The real Qt presenter.
Presenter& QtPresenter();

// Installs a presenter for the lifetime of this object.
class ScopedPresenter {
 public:
  explicit ScopedPresenter(Presenter& presenter) : previous_(InstallPresenter(&presenter)) {}
  ~ScopedPresenter() { InstallPresenter(previous_); }
  ScopedPresenter(const ScopedPresenter&) = delete;
  ScopedPresenter& operator=(const ScopedPresenter&) = delete;

 private:
  Presenter* previous_;
};

}  // namespace fw::ui
