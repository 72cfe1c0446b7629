/*
 * Plays the user's part for dialogs and modal windows from a queue of scripted expectations. The
 * Expect calls append to script_; a Show method records what would have appeared in shown_ and
 * then asks Take to match it against the front entry, so dialogs must come in scripted order.
 * Mismatches and leftovers go through Fail, which hands the message to the installed handler or,
 * without one, aborts the process. Texts and SawText search the records afterwards, and the
 * destructor runs Verify if expectations were added since the last check.
 */
#include "fw/ui/TestPresenter.h"

#include <cstdio>
#include <cstdlib>

namespace fw::ui {

namespace {
const char* KindName(TestPresenter::Kind k) {
  switch (k) {
    case TestPresenter::Kind::MessageBox: return "message box";
    case TestPresenter::Kind::MessageDialog: return "message dialog";
    case TestPresenter::Kind::OpenFileDialog: return "open-file dialog";
    case TestPresenter::Kind::ModalWindow: return "modal window";
  }
  return "dialog";
}
const char* ButtonName(DialogButton b) {
  switch (b) {
    case DialogButton::Action: return "Action";
    case DialogButton::Alternate: return "Alternate";
    case DialogButton::Cancel: return "Cancel";
  }
  return "";
}
}  // namespace

TestPresenter::~TestPresenter() {
  if (!verified_) Verify();
}

TestPresenter& TestPresenter::ExpectMessageBox(const std::string& contains) {
  // A message box has a single answer, so the button is fixed to Action.
  script_.push_back({Kind::MessageBox, contains, DialogButton::Action, std::nullopt, nullptr});
  verified_ = false;
  return *this;
}
TestPresenter& TestPresenter::ExpectDialog(DialogButton answer, const std::string& contains) {
  script_.push_back({Kind::MessageDialog, contains, answer, std::nullopt, nullptr});
  verified_ = false;
  return *this;
}
TestPresenter& TestPresenter::ExpectOpenFile(std::optional<FolderItem> answer, const std::string& contains) {
  // The button is only a filler here: ShowOpenFileDialog reads the file alone, and nullopt plays a
  // cancelled dialog.
  script_.push_back({Kind::OpenFileDialog, contains, DialogButton::Cancel, std::move(answer), nullptr});
  verified_ = false;
  return *this;
}
TestPresenter& TestPresenter::ExpectModalWindow(std::function<void(Window&)> answer, const std::string& contains) {
  script_.push_back({Kind::ModalWindow, contains, DialogButton::Cancel, std::nullopt, std::move(answer)});
  verified_ = false;
  return *this;
}

void TestPresenter::OnFailure(std::function<void(const std::string&)> handler) {
  onFailure_ = std::move(handler);
  // Failures recorded earlier are replayed, so a handler installed late misses none; a replacement
  // handler receives the old ones again.
  if (onFailure_)
    for (const auto& f : failures_) onFailure_(f);
}

void TestPresenter::Fail(const std::string& message) {
  // Stored before the handler runs, so the failure still counts in Verify if the handler throws.
  failures_.push_back(message);
  if (onFailure_) {
    onFailure_(message);
    return;
  }
  std::fprintf(stderr, "TestPresenter failure: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

bool TestPresenter::Verify() {
  // Set first, so that a handler throwing out of Fail does not make the destructor verify again.
  verified_ = true;
  while (!script_.empty()) {
    // Copied and removed before it is reported: the loop moves on whatever the handler does, and
    // the message does not refer to a popped entry.
    Expectation e = script_.front();
    script_.pop_front();
    Fail(std::string("expected ") + KindName(e.kind) +
         (e.contains.empty() ? "" : " containing \"" + e.contains + "\"") + " was never shown");
  }
  // Covers every failure since the last Clear, not just the leftovers reported above.
  return failures_.empty();
}

std::vector<std::string> TestPresenter::Texts() const {
  std::vector<std::string> out;
  for (const auto& s : shown_) {
    for (const std::string* t : {&s.title, &s.message, &s.explanation})
      if (!t->empty()) out.push_back(*t);
    for (const auto& c : s.captions) out.push_back(c);
  }
  return out;
}

bool TestPresenter::SawText(const std::string& part) const {
  for (const auto& t : Texts())
    if (t.find(part) != std::string::npos) return true;
  return false;
}

void TestPresenter::Clear() {
  // The failure handler and allowBoxes_ outlive a Clear; the dropped expectations are not
  // reported.
  script_.clear();
  shown_.clear();
  failures_.clear();
  verified_ = true;
}

// Consumes and returns the front expectation if it fits the dialog, or reports a failure and
// returns nullopt, which the callers treat as a cancelled or closed dialog.
std::optional<TestPresenter::Expectation> TestPresenter::Take(Kind kind, const std::vector<std::string>& texts,
                                                              const std::string& description) {
  if (script_.empty()) {
    // With allowBoxes_ set, an unscripted message box is answered without a failure and without
    // touching the script.
    if (kind == Kind::MessageBox && allowBoxes_)
      return Expectation{kind, "", DialogButton::Action, std::nullopt, nullptr};
    Fail(std::string("unexpected ") + KindName(kind) + ": " + description);
    return std::nullopt;
  }
  const Expectation& e = script_.front();
  // An empty text accepts any dialog of the right kind; otherwise one match is enough. "Save" fits
  // the texts {"Save changes?", ""}.
  bool textOk = e.contains.empty();
  for (const auto& t : texts)
    if (!textOk && t.find(e.contains) != std::string::npos) textOk = true;
  // Both kind and text must fit. On a mismatch the entry stays at the front, so a later dialog can
  // still use it.
  if (e.kind != kind || !textOk) {
    if (kind == Kind::MessageBox && allowBoxes_)
      return Expectation{kind, "", DialogButton::Action, std::nullopt, nullptr};
    Fail(std::string("unexpected ") + KindName(kind) + ": " + description + " (the script expected a " +
         KindName(e.kind) + (e.contains.empty() ? "" : " containing \"" + e.contains + "\"") + ")");
    return std::nullopt;
  }
  // e refers to the front entry, which pop_front destroys, so the copy must come first.
  Expectation taken = e;
  script_.pop_front();
  return taken;
}

void TestPresenter::ShowMessageBox(const std::string& text) {
  Record r;
  r.kind = Kind::MessageBox;
  r.message = text;
  r.captions = {"OK"};
  r.answer = "Action";
  // Recorded before Take, so the texts can be looked up even when the box was unexpected.
  shown_.push_back(r);
  Take(Kind::MessageBox, {text}, "\"" + text + "\"");
}

DialogButton TestPresenter::ShowMessageDialog(const MessageDialog& dialog, Window* parent) {
  Record r;
  r.kind = Kind::MessageDialog;
  r.message = dialog.message;
  r.explanation = dialog.explanation;
  r.title = dialog.title;
  r.dialog = dialog;
  r.attached = parent != nullptr;
  // Hidden buttons are left out, so SawText finds only captions a user could have seen.
  for (const auto* b : {&dialog.actionButton, &dialog.alternateActionButton, &dialog.cancelButton})
    if (b->visible) r.captions.push_back(b->caption);
  shown_.push_back(r);
  auto e = Take(Kind::MessageDialog, {dialog.message, dialog.explanation, dialog.title},
                "\"" + dialog.message + "\" / \"" + dialog.explanation + "\"");
  DialogButton answer = e ? e->answer : DialogButton::Cancel;
  shown_.back().answer = ButtonName(answer);
  return answer;
}

std::optional<FolderItem> TestPresenter::ShowOpenFileDialog(const OpenFileDialog& dialog) {
  Record r;
  r.kind = Kind::OpenFileDialog;
  r.message = dialog.promptText;
  r.title = dialog.title;
  r.fileDialog = dialog;
  if (!dialog.actionButtonCaption.empty()) r.captions.push_back(dialog.actionButtonCaption);
  if (!dialog.cancelButtonCaption.empty()) r.captions.push_back(dialog.cancelButtonCaption);
  shown_.push_back(r);
  auto e = Take(Kind::OpenFileDialog, {dialog.promptText, dialog.title}, "\"" + dialog.promptText + "\"");
  std::optional<FolderItem> answer = e ? e->file : std::nullopt;
  // A cancelled dialog is recorded with an empty answer.
  shown_.back().answer = answer ? answer->NativePath() : "";
  return answer;
}

void TestPresenter::ShowModalWindow(Window& window) {
  auto keep = window.weak_from_this().lock();  // the answer may close and release it
  const std::string title = window.Title();
  Record r;
  r.kind = Kind::ModalWindow;
  r.title = title;
  shown_.push_back(r);
  // The answer may show further dialogs, which append records of their own; back() would then be
  // the wrong one, so the index is kept.
  const size_t recordIndex = shown_.size() - 1;
  auto e = Take(Kind::ModalWindow, {title}, "\"" + title + "\"");
  if (!e) {
    window.Close();  // never shown: ShowModal returns as if the user had closed it
    return;
  }
  {
    // The session shows the window as application-modal, and the scripted answer runs where an
    // event loop otherwise would. The braces end the session before the window's state is judged.
    Window::ModalSession session(window);
    if (e->windowAnswer) e->windowAnswer(window);
  }
  // Hiding the window ends it just as closing does.
  if (window.IsClosed() || !window.Visible()) {
    shown_[recordIndex].answer = "Closed";
    return;
  }
  // When a handler lets Fail return, the window is closed as well, so that it does not stay open
  // into the next step.
  Fail("modal window \"" + title + "\" was still open when the script's answer returned");
  window.Close();
}

}  // namespace fw::ui
