#include "AppLauncher.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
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
  if (errno != 0 || *end != '\0' || value <= 0 || value > INT32_MAX) return kTimerPeriodMs;
  return value;
}
// Launch options of a hidden item: launch hidden, and keep it out of the recent items.
constexpr uint32_t kHiddenLaunchOptions = platform::kLaunchAndHide | platform::kLaunchWithoutAddingToRecents;
// Item delays are clamped so that their milliseconds and microseconds stay representable.
constexpr int64_t kMaxDelaySeconds = std::numeric_limits<int64_t>::max() / 1'000'000 / 4;

AppLauncher::LaunchObserver& Observer() {
  static AppLauncher::LaunchObserver observer;
  return observer;
}

// An item's hide flag as the Manager shows it: a Boolean as it is, a number other than 0,
// the text "true" in any letter case; anything else is false. A hand-edited flag never
// stops the run.
bool HideFlag(const fw::Variant& v) {
  if (v.IsBoolean()) return v.BooleanValue();
  if (v.IsNumber()) return v.DoubleValue() != 0;
  if (v.IsText()) return fw::EqualsIgnoreCase(v.StringValue(), "true");
  return false;
}

// An item's name as the Manager shows it: text, or a number or Boolean as its text; anything
// else names nothing. A hand-edited name never stops the run.
std::string ItemName(const fw::Variant& v) {
  if (v.IsText() || v.IsNumber() || v.IsBoolean()) return v.StringValue();
  return "";
}

void QuitApplication(int code) {
  if (auto* app = fw::Application::Instance()) app->Quit(code);
}

}  // namespace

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

AppLauncher::~AppLauncher() {
  mCheckTimer.SetEnabled(false);
  GlobalVars::Clear();
}

void AppLauncher::SetLaunchObserver(LaunchObserver observer) { Observer() = std::move(observer); }

void AppLauncher::TimerCheck() {
  // After the program has been asked to quit, a late tick must not evaluate the sets again.
  if (auto* app = fw::Application::Instance(); app && app->QuitRequested()) return;
  CheckAllTriggers();
}

void AppLauncher::CheckAllTriggers() {
  if (!mConfiguration || !mConfiguration->HasKey("loginSets")) return;
  if (mPassRunning) return;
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
  fw::Dictionary sets = mConfiguration->Value("loginSets").DictionaryValue();
  std::vector<std::string> names = sets.Keys();

  // Raise the location-permission prompt before any set is evaluated when a set needs it.
  for (const std::string& name : names) {
    fw::Dictionary setData = sets.Value(name).DictionaryValue();
    if (setData.Value("triggerIndex").Int64Value() == lumarel::kTriggerGPS) {
      InitializeGPSManager();
      break;
    }
  }

  for (const std::string& name : names) {
    fw::Dictionary setData = sets.Value(name).DictionaryValue();
    int64_t triggerIndex = setData.Value("triggerIndex").Int64Value();
    if (IsTriggerActivated(triggerIndex, setData)) {
      SystemLog("Déclencheur activé pour : " + name);
      ExecuteSet(name, setData);
    }
  }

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

bool AppLauncher::IsTriggerActivated(int64_t triggerIndex, const fw::Dictionary& setData) {
  switch (triggerIndex) {
    case lumarel::kTriggerAlways: return true;
    case lumarel::kTriggerWiFi: return CheckWiFiTrigger(setData);
    case lumarel::kTriggerEthernet: return CheckEthernetTrigger();
    case lumarel::kTriggerGPS: return CheckGPSTrigger(setData);
    case lumarel::kTriggerACPower: return CheckACPowerTrigger();
    case lumarel::kTriggerBattery: return CheckBatteryTrigger();
    default: return false;
  }
}

void AppLauncher::EndPassIfQuitting() {
  if (auto* app = fw::Application::Instance(); app && app->QuitRequested()) throw PassEnded{};
}

void AppLauncher::InitializeGPSManager() {
  try {
    gpsLocationManager = std::make_unique<GPSLocationManager>();
    gpsLocationManager->AppLauncherRef = mSelf;
    int64_t status = platform::Get<platform::LocationService>().AuthorizationStatus();
    SystemLog("État d'autorisation actuel: " + fw::Str(status));
    switch (status) {
      case platform::kAuthorizationNotDetermined:
        SystemLog("Autorisation pas encore déterminée");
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

void AppLauncher::WaitForLocationAuthorization() {
  SystemLog("Début de l'attente de l'autorisation GPS...");
  while (locationAuthorizationPending && !locationAuthorizationReceived) {
    fw::CurrentClock().DoEvents(50);
    EndPassIfQuitting();
    fw::CurrentClock().Sleep(50);
  }
  SystemLog("Réponse d'autorisation reçue - Poursuite de la fermeture");
}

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

fw::Dictionary AppLauncher::ParseJSONToDictionary(fw::Variant json) {
  return launcher::ParseConfiguration(std::move(json));
}

void AppLauncher::ExecuteSet(const std::string& setName, const fw::Dictionary& setData) {
  if (!setData.HasKey("items")) return;
  fw::List items = setData.Value("items").ListValue();
  for (int64_t i = 0; i < items.Count(); ++i) {
    fw::Dictionary item = items.At(i).DictionaryValue();

    int64_t delay = item.Lookup("delay", int32_t{0}).Int64Value();
    if (delay > 0) fw::CurrentClock().Sleep(std::min(delay, kMaxDelaySeconds) * 1000);

    std::string escapedPath = item.Value("path").StringValue();
    std::string path = lumarel::UnescapePath(escapedPath);
    // Only an absolute path names a file: a relative one would depend on the working folder.
    if (path.empty() || path[0] != '/' || !fw::FolderItem(path).Exists()) {
      SystemLog("Fichier introuvable : " + escapedPath);
      continue;
    }
    fw::FolderItem file(path);

    // Every field is read before the launch: once the program runs, its line is written.
    bool hide = HideFlag(item.Lookup("hideWindow", false));
    uint32_t options = hide ? kHiddenLaunchOptions : 0;
    std::string itemName = ItemName(item.Lookup("name", fw::Variant()));

    // Started from its own set, the launcher would start itself again at every run, without end.
    if (launcher::StartsThisProgram(file)) {
      SystemLog("Élément ignoré (c'est LMLauncher lui-même) : " + escapedPath);
      continue;
    }

    platform::LaunchOutcome outcome = launcher::LaunchItem(file, options);
    if (outcome.application) {
      SystemLog("Application lancée : " + outcome.application->localizedName);
      RecordLaunch(setName, itemName);
    } else {
      if (!outcome.error) throw fw::NilObject();
      SystemLog("Erreur lors du lancement : " + outcome.error->localizedDescription);
    }
  }
}

void AppLauncher::RecordLaunch(const std::string& setName, const std::string& itemName) {
  if (Observer()) Observer()(setName, itemName);
}
