#pragma once
// TestPresenter: a Presenter for tests. It records every dialog shown with all its texts,
// and answers from a script: a queue of expected dialogs, each with the answer to give.
//
//   fw::ui::TestPresenter dialogs;
//   dialogs.OnFailure([](const std::string& m) { ADD_FAILURE() << m; });  // or GTestPresenter
//   fw::ui::ScopedPresenter scoped(dialogs);
//   dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous");   // next: a dialog
//   dialogs.ExpectMessageBox("sauvegardée");                             // then: a box
//   ... run the code ...
//   dialogs.Verify();           // every scripted dialog was shown
//   EXPECT_EQ(dialogs.Shown()[0].message, "...");
//
// A dialog that does not match the head of the script (another kind, or a text that does
// not contain the expected part), or any dialog when the script is empty, is a failure:
// it is recorded (Failures()) and reported through the failure handler at once, and the
// dialog answers Cancel / no file. Without a failure handler a failure prints the message
// and aborts the process, so it cannot be missed. Scripted dialogs never shown are reported
// by Verify(), which the destructor also runs.
// AllowUnscriptedMessageBoxes(true) lets plain message boxes pass without a script entry
// (they are still recorded).
//
// Our own windows shown with Window::ShowModal are scripted with an answer function:
//   dialogs.ExpectModalWindow<Wnd_Inputbox>([](Wnd_Inputbox& w) {
//     w.TextField1()->SetText("Home");       // or QTest events on w's widgets
//     w.OKButton()->Press();                  // the window's own code closes it
//   }, "Wi-Fi");                              // a part of the window's title
// The presenter shows the window modally (IsModalRunning() is true, its widgets are shown)
// and calls the answer at once, without an event loop; ShowModal returns when the answer
// returns, as it would once the user closed the window. A window the answer leaves open
// is a failure, and is closed. An unexpected modal window is a failure and is closed
// without being shown.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/ui/Dialogs.h"
#include "fw/ui/Window.h"

namespace fw::ui {

class TestPresenter : public Presenter {
 public:
  enum class Kind { MessageBox, MessageDialog, OpenFileDialog, ModalWindow };

  // One dialog as it was shown.
  struct Record {
    Kind kind;
    std::string message;                // message box text, dialog message, open-file prompt
    std::string explanation;            // dialogs only
    std::string title;                  // dialogs, open-file dialog, modal window
    std::vector<std::string> captions;  // visible buttons: action, alternate, cancel
    MessageDialog dialog;               // MessageDialog kind: the whole dialog
    OpenFileDialog fileDialog;          // OpenFileDialog kind: the whole dialog
    bool attached = false;              // shown within a window
    // "Action", "Alternate", "Cancel", a path, "" (none); modal window: "Closed" when the
    // window was closed or hidden by the answer, else "".
    std::string answer;
  };

  TestPresenter() = default;
  ~TestPresenter() override;

  // Script: each call appends one expected dialog. `contains`: a part of its message
  // (message box text, dialog message or explanation, open-file prompt or title) that it
  // must hold; "" accepts any.
  TestPresenter& ExpectMessageBox(const std::string& contains = "");
  TestPresenter& ExpectDialog(DialogButton answer, const std::string& contains = "");
  TestPresenter& ExpectOpenFile(std::optional<FolderItem> answer, const std::string& contains = "");
  // A window shown modally; `contains`: a part of its title. `answer` gets the window.
  TestPresenter& ExpectModalWindow(std::function<void(Window&)> answer, const std::string& contains = "");
  // The same for a window of class W; a window of another class is a failure.
  template <class W, class F>
  TestPresenter& ExpectModalWindow(F answer, const std::string& contains = "") {
    return ExpectModalWindow(
        [this, answer](Window& w) mutable {
          if (auto* typed = dynamic_cast<W*>(&w))
            answer(*typed);
          else
            Fail("modal window \"" + w.Title() + "\" is not of the class the script expected");
        },
        contains);
  }
  TestPresenter& AllowUnscriptedMessageBoxes(bool allow) {
    allowBoxes_ = allow;
    return *this;
  }

  // The failure handler (e.g. ADD_FAILURE). Failures already recorded are reported to it.
  void OnFailure(std::function<void(const std::string&)> handler);

  // Reports each scripted dialog not shown yet as a failure and empties the script.
  // Returns true when nothing failed so far.
  bool Verify();

  const std::vector<Record>& Shown() const { return shown_; }
  // Every text shown so far, in order (messages, explanations, titles, captions).
  std::vector<std::string> Texts() const;
  // True when some shown text contains `part`.
  bool SawText(const std::string& part) const;
  size_t Remaining() const { return script_.size(); }
  const std::vector<std::string>& Failures() const { return failures_; }
  void Clear();  // forgets history, script and failures

  // Presenter
  void ShowMessageBox(const std::string& text) override;
  DialogButton ShowMessageDialog(const MessageDialog& dialog, Window* parent) override;
  std::optional<FolderItem> ShowOpenFileDialog(const OpenFileDialog& dialog) override;
  void ShowModalWindow(Window& window) override;

 private:
  struct Expectation {
    Kind kind;
    std::string contains;
    DialogButton answer = DialogButton::Cancel;
    std::optional<FolderItem> file;
    std::function<void(Window&)> windowAnswer;
  };
  // Pops and returns the matching head of the script, or records a failure.
  std::optional<Expectation> Take(Kind kind, const std::vector<std::string>& texts, const std::string& description);
  void Fail(const std::string& message);

  std::deque<Expectation> script_;
  std::vector<Record> shown_;
  std::vector<std::string> failures_;
  std::function<void(const std::string&)> onFailure_;
  bool allowBoxes_ = false;
  bool verified_ = false;
};

}  // namespace fw::ui
