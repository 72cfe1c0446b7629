/*
 * Loads the configuration once, then runs passes over its sets: each trigger is checked in file
 * order and the items of a set that fires are opened before the next set is looked at. The
 * constructor runs the first pass and the timer calls for further ones, with mPassRunning keeping
 * passes from overlapping. Trigger checks and the authorization wait pump events, so callbacks can
 * change the location flags in the middle of a pass. A completed pass asks the application to
 * quit; one cut short by PassEnded leaves the exit code already requested.
 */
#include "AppLauncher.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "Configuration.h"
#include "GlobalVars.h"
#include "ItemLaunch.h"
#include "fw/Application.h"
#include "fw/Files.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "lumarel/ConfigurationFile.h"
#include "lumarel/TriggerKind.h"
#include "platform/AppLaunch.h"
#include "platform/Location.h"
#include "platform/Service.h"

using fw::SystemLog;

namespace {

constexpr int64_t kTimerPeriodMs = 5000;

// The check timer's period: 5000 ms, unless LMLAUNCHER_TIMER_PERIOD_MS holds a positive
// number of milliseconds (tests of the whole program, which cannot wait for seconds).
int64_t TimerPeriodMs() {
  const char* text = std::getenv("LMLAUNCHER_TIMER_PERIOD_MS");
  if (!text || !*text) return kTimerPeriodMs;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  // strtoll reports overflow only through errno, which is why it is cleared beforehand, and *end
  // catches trailing text. "250" gives 250, while "250ms", "0" and "3000000000" (above INT32_MAX)
  // all fall back to 5000.
  if (errno != 0 || *end != '\0' || value <= 0 || value > INT32_MAX) return kTimerPeriodMs;
  return value;
}
// Launch options of a hidden item: launch hidden, and keep it out of the recent items.
constexpr uint32_t kHiddenLaunchOptions = platform::kLaunchAndHide | platform::kLaunchWithoutAddingToRecents;

// Built on first use and shared by all instances, so an observer can be set before an AppLauncher
// exists, in time for the pass its constructor runs.
AppLauncher::LaunchObserver& Observer() {
  static AppLauncher::LaunchObserver observer;
  return observer;
}

void QuitApplication(int code) {
  if (auto* app = fw::Application::Instance()) app->Quit(code);
}

}  // namespace

// The configuration must be loaded before the pass that reads it. The timer is already enabled
// when that pass starts, so ticks may arrive during its waits and are dropped by mPassRunning.
// mSelf is the last member declared, hence the first destroyed: from then on the location
// managers' weak references no longer resolve.
AppLauncher::AppLauncher() : mSelf(std::make_shared<AppLauncher*>(this)) {
  SystemLog("=== AppLauncher Constructor appelé ===");
  LoadConfiguration();
  mCheckTimer.SetPeriod(TimerPeriodMs());
  mCheckTimer.SetAction([this] { TimerCheck(); });
  mCheckTimer.SetEnabled(true);
  try {
    CheckAllTriggers();
  } catch (...) {
    // The destructor does not run for an object whose construction fails.
    GlobalVars::Clear();
    throw;
  }
}

// The timer's action captures this, so it is disabled before anything is torn down.
AppLauncher::~AppLauncher() {
  mCheckTimer.SetEnabled(false);
  GlobalVars::Clear();
}

// Passing an empty function turns the reports off, since RecordLaunch tests the observer before
// calling it.
void AppLauncher::SetLaunchObserver(LaunchObserver observer) { Observer() = std::move(observer); }

void AppLauncher::TimerCheck() {
  // After the program has been asked to quit, a late tick must not evaluate the sets again.
  if (auto* app = fw::Application::Instance(); app && app->QuitRequested()) return;
  CheckAllTriggers();
}

void AppLauncher::CheckAllTriggers() {
  if (!mConfiguration || !mConfiguration->loginSets) return;
  if (mPassRunning) return;
  // Clears the flag on every way out, exceptions included; otherwise one failed pass would block
  // all later ones.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(mPassRunning);

  try {
    RunPass();
  } catch (const PassEnded&) {
    // The program is ending with the exit code of the unhandled exception: nothing more
    // is evaluated, opened or logged.
  }
}

void AppLauncher::RunPass() {
  const std::vector<launcher::LoginSet>& sets = *mConfiguration->loginSets;

  // Raise the location-permission prompt before any set is evaluated when a set needs it.
  for (const launcher::LoginSet& set : sets) {
    // One GPS set is enough to need the prompt, and one prompt serves them all, hence the break.
    if (set.triggerIndex.Get() == lumarel::kTriggerGPS) {
      InitializeGPSManager();
      break;
    }
  }

  for (const launcher::LoginSet& set : sets) {
    if (IsTriggerActivated(set.triggerIndex.Get(), set)) {
      SystemLog("Déclencheur activé pour : " + set.name);
      ExecuteSet(set);
    }
  }

  // The flag was set by InitializeGPSManager and may have been cleared since, if the answer came
  // while a trigger check pumped events. Quitting while it is still set would end the program
  // before the user has answered.
  if (locationAuthorizationPending) {
    SystemLog("Demande d'autorisation de localisation en cours - Attente de la réponse...");
    WaitForLocationAuthorization();
    SystemLog("Autorisation résolue - Fermeture de l'application");
  } else {
    SystemLog("Aucune autorisation en attente - Fermeture immédiate");
    SystemLog("Tous les déclencheurs ont été traités - Fermeture de l'application");
  }
  QuitApplication(0);
}

// An index that matches no known kind counts as not activated, so its set is skipped without an
// error. Ethernet, AC power and battery checks take no parameters from the set.
bool AppLauncher::IsTriggerActivated(int64_t triggerIndex, const launcher::LoginSet& set) {
  switch (triggerIndex) {
    case lumarel::kTriggerAlways: return true;
    case lumarel::kTriggerWiFi: return CheckWiFiTrigger(set);
    case lumarel::kTriggerEthernet: return CheckEthernetTrigger();
    case lumarel::kTriggerGPS: return CheckGPSTrigger(set);
    case lumarel::kTriggerACPower: return CheckACPowerTrigger();
    case lumarel::kTriggerBattery: return CheckBatteryTrigger();
    default: return false;
  }
}

// PassEnded does not derive from std::exception, so handlers for that type let it through up to
// CheckAllTriggers.
void AppLauncher::EndPassIfQuitting() {
  if (auto* app = fw::Application::Instance(); app && app->QuitRequested()) throw PassEnded{};
}

void AppLauncher::InitializeGPSManager() {
  try {
    gpsLocationManager = std::make_unique<GPSLocationManager>();
    // Must be set before updates start: without it an authorization change would only be logged
    // and the wait would not see it.
    gpsLocationManager->AppLauncherRef = mSelf;
    int64_t status = platform::Get<platform::LocationService>().AuthorizationStatus();
    SystemLog("État d'autorisation actuel: " + fw::Str(status));
    switch (status) {
      case platform::kAuthorizationNotDetermined:
        SystemLog("Autorisation pas encore déterminée");
        // The flags are set before the request, so that an answer delivered during
        // StartUpdatingLocation is not overwritten. The GPS trigger takes its fixes from other
        // managers; this one serves the authorization.
        locationAuthorizationPending = true;
        locationAuthorizationReceived = false;
        gpsLocationManager->StartUpdatingLocation();
        break;
      case platform::kAuthorizationRestricted:
      case platform::kAuthorizationDenied: SystemLog("Autorisation de localisation refusée ou restreinte"); break;
      case platform::kAuthorizationAuthorized: SystemLog("Autorisation de localisation déjà accordée"); break;
      default: break;
    }
  } catch (const std::exception& e) {
    SystemLog("Erreur lors de l'initialisation du GPS Manager: " + fw::ExceptionMessage(e));
  }
}

// A refusal ends the wait just as a grant does, because the pass only needs an answer. An
// undetermined or unknown status returns early and leaves both flags alone.
void AppLauncher::HandleAuthorizationChange(int64_t status) {
  switch (status) {
    case platform::kAuthorizationAuthorized: SystemLog(">>> Autorisation de localisation ACCORDÉE"); break;
    case platform::kAuthorizationDenied: SystemLog(">>> Autorisation de localisation REFUSÉE"); break;
    case platform::kAuthorizationRestricted: SystemLog(">>> Autorisation de localisation RESTREINTE"); break;
    case platform::kAuthorizationNotDetermined:
      SystemLog(">>> Autorisation toujours pas déterminée - On continue d'attendre");
      return;
    default: return;
  }
  locationAuthorizationReceived = true;
  locationAuthorizationPending = false;
}

// Has no time limit: it lasts until HandleAuthorizationChange, run by the pumped events, changes
// the flags, or until a quit request throws PassEnded.
void AppLauncher::WaitForLocationAuthorization() {
  SystemLog("Début de l'attente de l'autorisation GPS...");
  while (locationAuthorizationPending && !locationAuthorizationReceived) {
    fw::CurrentClock().DoEvents(50);
    EndPassIfQuitting();
    fw::CurrentClock().Sleep(50);
  }
  SystemLog("Réponse d'autorisation reçue - Poursuite de la fermeture");
}

// A std::exception is logged and leaves mConfiguration empty, so construction still succeeds and
// CheckAllTriggers returns at once. The assignment comes after the whole document is read, so a
// shape error never leaves half a configuration.
void AppLauncher::LoadConfiguration() {
  try {
    fw::FolderItem file = fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child(lumarel::kConfigurationFileName);
    if (!file.Exists()) {
      SystemLog("Fichier de configuration introuvable");
      return;
    }
    // The file's text goes at the end of the first statement, the parsed document while it is read.
    fw::Variant json = launcher::ParseConfigurationJSON(fw::ReadAllText(file));
    mConfiguration = ParseJSONToDictionary(std::move(json));
    SystemLog("Configuration chargée avec succès");
  } catch (const std::exception& e) {
    SystemLog("Erreur lors du chargement de la configuration : " + fw::ExceptionMessage(e));
  }
}

// LoadConfiguration calls this from the constructor, where virtual dispatch stops at AppLauncher:
// an override in a derived class is not reached from there.
launcher::Configuration AppLauncher::ParseJSONToDictionary(fw::Variant json) {
  return launcher::ParseConfiguration(std::move(json));
}

void AppLauncher::ExecuteSet(const launcher::LoginSet& set) {
  for (const launcher::SetItem& item : set.items) {
    int64_t delay = item.delaySeconds.Get();
    // The wait comes before the path is checked, so a file that appears during the delay is found,
    // and a missing one still costs its delay. A delay of 3 sleeps 3000 ms; zero and negative
    // values do not wait. The clamp in the configuration reader keeps the product from
    // overflowing.
    if (delay > 0) fw::CurrentClock().Sleep(delay * 1000);

    const std::string& escapedPath = item.path.Get();
    std::string path = lumarel::UnescapePath(escapedPath);
    // Only an absolute path names a file: a relative one would depend on the working folder.
    if (path.empty() || path[0] != '/' || !fw::FolderItem(path).Exists()) {
      SystemLog("Fichier introuvable : " + escapedPath);
      continue;
    }
    fw::FolderItem file(path);
    uint32_t options = item.hideWindow ? kHiddenLaunchOptions : 0;

    // Started from its own set, the launcher would start itself again at every run, without end.
    if (launcher::StartsThisProgram(file)) {
      SystemLog("Élément ignoré (c'est LMLauncher lui-même) : " + escapedPath);
      continue;
    }

    platform::LaunchOutcome outcome = launcher::LaunchItem(file, options);
    if (outcome.application) {
      SystemLog("Application lancée : " + outcome.application->localizedName);
      RecordLaunch(set.name, item.name);
    } else {
      // A failed launch is logged and the next item follows, but an outcome with neither
      // application nor error raises and ends the pass.
      if (!outcome.error) throw fw::NilObject();
      SystemLog("Erreur lors du lancement : " + outcome.error->localizedDescription);
    }
  }
}

void AppLauncher::RecordLaunch(const std::string& setName, const std::string& itemName) {
  if (Observer()) Observer()(setName, itemName);
}
