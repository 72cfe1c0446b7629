#include "app/App.h"

#include <optional>
#include <string>

#include "app/AboutBox.h"
#include "app/AppTexts.h"
#include "app/BuildSettings.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/UpdateCheck.h"
#include "fw/Clock.h"
#include "fw/Files.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/Variant.h"
#include "fw/ui/Dialogs.h"
#include "platform/Http.h"
#include "platform/LauncherBadge.h"
#include "platform/Locale.h"
#include "platform/Service.h"
#include "window/Window1.h"

namespace texts = app::texts;

namespace {

// Ends the in-place edits open in every window as pressing Return would, so that a command
// reading the lists, and the question before quitting, see them.
void CommitOpenEdits() {
  for (const auto& window : fw::ui::Window::OpenWindows()) window->CommitOpenEdits();
}

}  // namespace

App::App(Creation) {
  SharedMenuBar = [] { return std::shared_ptr<fw::ui::MenuBar>(MainMenuBar()); };
  BundlePicture = BundlePictureNamed;
  Window1::HandStateToNewWindows(this);
}

App::~App() { Window1::HandStateToNewWindows(nullptr); }

class App& App() {
  auto* app = dynamic_cast<class App*>(fw::ui::DesktopApplication::Instance());
  if (!app) throw fw::NilObject();
  return *app;
}

void App::Event_Opening() {
  // From the user's global locale setting, e.g. "fr_FR.UTF-8".
  LangFR = platform::Get<platform::Locale>().SpeaksFrench();
  // One language for the whole run: the texts the toolkit writes itself (standard buttons,
  // the open-file dialog) follow the Manager's.
  fw::ui::DesktopApplication::UseLanguage(LangFR ? "fr" : "en");
}

bool App::Event_CancelClosing() {
  CommitOpenEdits();
  if (SavedChange) return false;

  fw::ui::MessageDialog question;
  question.icon = fw::ui::DialogIcon::Caution;
  question.actionButton = {texts::kQuitYes.Pick(LangFR), true};
  question.alternateActionButton = {texts::kQuitNo.Pick(LangFR), true};
  question.cancelButton.visible = false;
  question.message = texts::kQuitMessage.Pick(LangFR);
  question.explanation = texts::kQuitExplanation.Pick(LangFR);

  switch (question.ShowModal()) {
    case fw::ui::DialogButton::Action: {
      // The Save button's own command validates, writes and reports.
      auto window = Window1();
      window->Btn_SaveItems()->Press();
      // A save that wrote nothing (a negative delay, a failed write) keeps the Manager open
      // with the edits, so that the user can correct them. With no set left there is
      // nothing to write and nothing to lose.
      if (SavedChange) return false;
      return window->lb_Sets()->RowCount() > 0;
    }
    case fw::ui::DialogButton::Alternate: return false;  // quits without saving
    case fw::ui::DialogButton::Cancel: break;
  }
  // The question was dismissed without an answer (Escape): nothing is lost, nothing quits.
  return true;
}

// ---- The File menu's commands ----

bool App::_LoadSetItem_Action() {
  CommitOpenEdits();
  fw::ui::OpenFileDialog dialog;
  dialog.title = texts::kLoadDialogTitle.Pick(LangFR);
  dialog.initialFolder = fw::GetSpecialFolder(fw::SpecialFolder::Preferences);
  dialog.filter = {fw::ui::FileType("JSON", "json")};
  std::optional<fw::FolderItem> file = dialog.ShowModal();
  if (!file) return true;

  auto window = Window1();
  window->mLoginSetsData = fw::Dictionary();
  if (window->LoadConfigurationFromJSON(*file)) {
    fw::ui::MessageBox(texts::kLoadSucceeded.Pick(LangFR));
    window->CheckAndActivateListBox1();
  } else {
    fw::ui::MessageBox(texts::kLoadFailed.Pick(LangFR));
    fw::SystemLog(texts::kLoadFailedLog.Pick(LangFR) + file->NativePath());
    // The configuration in memory is empty now: the lists follow it, so that a later save
    // cannot write sets whose items are gone.
    window->lb_Sets()->RemoveAllRows();
    window->ListBox1()->RemoveAllRows();
    window->CheckAndActivateListBox1();
    window->UpdateSaveButtonState();
  }
  return true;
}

bool App::_SaveSetItem_Action() {
  // The Save command ends the open in-place edit itself.
  Window1()->SaveConfiguration();
  return true;
}

bool App::_ImportLoginSetItems_Action() {
  CommitOpenEdits();
  return Window1()->ImportSetFromLoginItems();
}

bool App::_ReplaceLoginSetItems_Action() {
  CommitOpenEdits();
  fw::ui::MessageDialog question;
  question.icon = fw::ui::DialogIcon::Question;
  question.actionButton = {std::string(texts::kCopy), true};
  question.alternateActionButton = {std::string(texts::kMove), true};
  question.cancelButton.visible = true;
  question.message = std::string(texts::kCopyOrMoveMessage);
  question.explanation = texts::kCopyOrMoveExplanation.Pick(true);

  switch (question.ShowModal()) {
    case fw::ui::DialogButton::Action: return Window1()->CopySetToLoginItems();
    case fw::ui::DialogButton::Alternate: return Window1()->MoveSetToLoginItems();
    case fw::ui::DialogButton::Cancel: break;
  }
  return false;
}

// ---- About box ----

bool App::_mnuAbout_Action() {
  AboutBox()->ShowModal();
  return true;
}

// ---- Update check ----

bool App::_mnuCheckUpdate_Action() {
  fw::ui::MessageDialog outcome;
  outcome.actionButton = {std::string(texts::kOK), true};
  outcome.alternateActionButton.visible = false;
  outcome.cancelButton.visible = false;
  try {
    outcome.icon = fw::ui::DialogIcon::Note;
    if (CheckUpdate()) {
      outcome.title = texts::kUpdateAvailableTitle;
      outcome.message = texts::kUpdateAvailableMessage;
    } else {
      outcome.title = texts::kUpToDateTitle;
      outcome.message = texts::kUpToDateMessage;
    }
  } catch (const app::NetworkFailure& failure) {
    outcome.icon = fw::ui::DialogIcon::Caution;
    outcome.message = failure.what();
    outcome.title = std::string(texts::kConnectionErrorTitle);
    switch (failure.ErrorNumber()) {
      case app::kErrorHostNotFound: outcome.explanation = texts::kHostNotFoundExplanation; break;
      case app::kErrorHostUnreachable: outcome.explanation = texts::kHostUnreachableExplanation; break;
      case app::kErrorNoNetwork: outcome.explanation = texts::kNoNetworkExplanation.Pick(true); break;
      default: outcome.title = texts::kOtherErrorTitle.Pick(true, {fw::Str(failure.ErrorNumber())}); break;
    }
  }
  outcome.ShowModal();
  return true;
}

std::string App::RunningVersionText() const {
  const fw::VersionData& v = Version();
  return fw::Str(int64_t{v.major}) + "." + fw::Str(int64_t{v.minor}) + "." + fw::Str(int64_t{v.bugVersion});
}

bool App::CheckUpdate() {
  const std::string running = RunningVersionText();

  platform::HttpRequest request;
  request.url = UpdateURL();
  request.timeoutMs = UpdateTimeoutMs;
  request.maxBodyBytes = app::kMaxVersionAnswerBytes;
  request.followRedirects = false;
  platform::HttpResponse response = platform::Get<platform::HttpService>().Get(request);
  // An answer too long to be a version number is judged as the body would be.
  if (response.failure == platform::HttpFailure::TooLarge)
    throw app::NetworkFailure(std::string(texts::kUnrecognisedAnswer), 0);
  if (!response.Answered()) {
    std::string message = response.errorText.empty() ? request.url : response.errorText;
    throw app::NetworkFailure(message, app::ErrorNumberOf(response.failure));
  }

  // The status is not looked at: the body alone is judged.
  const std::string published = app::PublishedVersion(response.body);
  if (app::CompareText(published, running) <= 0) return false;

  DockTileBadge();

  fw::ui::MessageDialog newer;
  newer.actionButton = {std::string(texts::kVisitSite), true};
  newer.cancelButton.visible = true;
  newer.message = texts::kNewerVersionMessage.Pick(true, {published});
  newer.explanation = texts::kRunningVersionExplanation.Pick(true, {running});
  if (newer.ShowModal() == fw::ui::DialogButton::Action) app::OpenWebSite();
  return true;
}

void App::DockTileBadge() { platform::Get<platform::LauncherBadge>().SetCount(kDesktopEntryId, 1); }

std::string App::GetMinimumMacOSVersion() {
  // The bundle folder: the one that holds the running program (Lumarel.app).
  return app::MinimumSystemVersionOfBundle(fw::ExecutableFile().Parent());
}

void App::PrepareFramework(int& argc, char** argv) {
  // High-resolution drawing is the framework's default, and the colours follow the
  // desktop's theme, dark or light.
  fw::ui::DesktopApplication::PrepareFramework(argc, argv);
  fw::ui::DesktopApplication::SetApplicationIcon(icon_32x32ic12());
  // The windows belong to the installed desktop entry (its icon in the dock, its count).
  fw::ui::DesktopApplication::SetDesktopFileName(kDesktopEntryId);
}

void App::Configure() {
  fw::VersionData version;
  version.major = 1;
  version.minor = 0;
  version.bugVersion = 0;
  version.nonReleaseVersion = 0;
  version.stageCode = 3;  // final
  version.copyright = kCopyrightNotice;
  version.shortVersion = "1.0";
  version.applicationName = "Lumarel";
  SetVersion(version);

  SetMenuBar(MainMenuBar());

  AddMenuHandler("mnuAbout", [this] { return _mnuAbout_Action(); });
  AddMenuHandler("mnuCheckUpdate", [this] { return _mnuCheckUpdate_Action(); });
  AddMenuHandler("LoadSetItem", [this] { return _LoadSetItem_Action(); });
  AddMenuHandler("SaveSetItem", [this] { return _SaveSetItem_Action(); });
  AddMenuHandler("ImportLoginSetItems", [this] { return _ImportLoginSetItems_Action(); });
  AddMenuHandler("ReplaceLoginSetItems", [this] { return _ReplaceLoginSetItems_Action(); });
}

void App::OpenDefaultWindow() { Window1(); }

int App::Start(int& argc, char** argv) {
  Configure();
  // Run raises the opening event (which decides the language) before the event loop
  // starts; the main window opens from the loop, so its captions see the language.
  int64_t opening = fw::CurrentClock().Schedule(0, [this] { OpenDefaultWindow(); });
  int code = Run(argc, argv);
  fw::CurrentClock().Cancel(opening);  // still pending when the opening event ended the run
  return code;
}
