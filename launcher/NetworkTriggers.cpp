// The Wi-Fi and Ethernet triggers, and the probes of the active network path.
#include "AppLauncher.h"
#include "GlobalVars.h"
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "lumarel/ConfigurationKeys.h"
#include "platform/NetworkPath.h"
#include "platform/Service.h"
#include "platform/WiFi.h"
#include "platform/WiFiNameAccess.h"

using fw::SystemLog;

namespace {

// Bounds the wait for an authorization answer: 300 attempts with a 100 ms sleep each give about 30
// s, plus the time spent running events.
constexpr int kPermissionAttempts = 300;
constexpr int64_t kPermissionAttemptMs = 100;
// In microseconds, to match the clock reading it is compared with: one second. The pump interval
// below is in milliseconds.
constexpr int64_t kPathProbeUs = 1'000'000;
constexpr int64_t kPathProbePumpMs = 1;

const char* YesNo(bool b) { return b ? "OUI" : "NON"; }

}  // namespace

namespace GlobalVars {

// Either pointer may be null, so repeated calls are harmless. The result flags keep their last
// values; each probe resets its own before starting.
void Clear() {
  if (NetworkMonitor) NetworkMonitor->Cancel();
  NetworkMonitor.reset();
  if (EthernetMonitor) EthernetMonitor->Cancel();
  EthernetMonitor.reset();
}

}  // namespace GlobalVars

// The flag is taken by reference because the monitor's handler changes it while DoEvents runs; a
// copy would never be seen to change. A timeout is not reported: the caller then reads the result
// flag it had set to false beforehand.
void AppLauncher::WaitForPath(const bool& received) {
  // The monitor's first answer is usually due at once: it ends the wait without a pause.
  int64_t start = fw::CurrentClock().Microseconds();
  fw::CurrentClock().DoEvents(-1);
  EndPassIfQuitting();
  // The second is counted from before the first pump, so a slow first round of events shortens
  // what is left.
  while (!received && fw::CurrentClock().Microseconds() - start < kPathProbeUs) {
    fw::CurrentClock().DoEvents(kPathProbePumpMs);
    EndPassIfQuitting();
  }
}

// Holds only when access is authorized, a current network name can be read, it equals the set's
// "ssid" ignoring case, and it differs from mLastWiFiSSID. Anything missing on the way is logged
// and gives false.
bool AppLauncher::CheckWiFiTrigger(const launcher::LoginSet& set) {
  // The network name is guarded by its own access, which on some systems is the location
  // access and on Linux always granted; GPS sets keep the location service.
  auto& access = platform::Get<platform::WiFiNameAccessService>();
  int64_t status = access.AuthorizationStatus();
  SystemLog("LMLauncher: Status autorisation localisation = " + fw::Str(status));

  // Only an undecided status leads to a request. A status already authorized or denied skips this
  // block and is settled by the check after it.
  if (status == platform::kAuthorizationNotDetermined) {
    try {
      SystemLog("LMLauncher: Première demande d'autorisation de localisation...");
      std::unique_ptr<platform::WiFiNameAccessRequest> request = access.CreateRequest();
      if (!request) throw fw::NilObject();
      request->Start();
      SystemLog("LMLauncher: Attente de la réponse d'autorisation...");
      int attempts = 0;
      while (attempts < kPermissionAttempts) {
        fw::CurrentClock().DoEvents(-1);
        EndPassIfQuitting();
        int64_t current = access.AuthorizationStatus();
        // The answer is noticed by polling for any change from the undecided status, not only for
        // a grant.
        if (current != status) {
          SystemLog("LMLauncher: Réponse d'autorisation reçue - Status = " + fw::Str(current));
          status = current;
          break;
        }
        // Let 100 ms pass without running events.
        fw::CurrentClock().Sleep(kPermissionAttemptMs);
        ++attempts;
      }
      // Reached after an answer and after a timeout alike, so the request is stopped in both cases
      // before the status is judged.
      request->Stop();
      if (status == platform::kAuthorizationAuthorized) {
        SystemLog("LMLauncher: ✅ Autorisation accordée - Continuer le traitement");
      } else if (status == platform::kAuthorizationDenied) {
        SystemLog("LMLauncher: ❌ Autorisation refusée");
        return false;
      } else {
        // A count of 300 means no answer came and the status is still undecided; a smaller one
        // means it changed to something neither authorized nor denied. A change seen on the third
        // poll logs 2, since the count rises after the sleep.
        SystemLog("LMLauncher: ⏰ Timeout ou statut inconnu après " + fw::Str(int64_t{attempts}) + " tentatives (" +
                  fw::Str(status) + ")");
        return false;
      }
    } catch (const std::exception& e) {
      SystemLog("LMLauncher: Erreur demande autorisation = " + fw::ExceptionMessage(e));
      return false;
    }
  }

  if (status != platform::kAuthorizationAuthorized) {
    SystemLog("LMLauncher: Trigger Wi-Fi ignoré - autorisation de localisation non accordée (status: " +
              fw::Str(status) + ")");
    return false;
  }
  SystemLog("LMLauncher: Autorisation accordée - Traitement trigger Wi-Fi...");

  std::string currentSSID = GetCurrentWiFiSSID();
  SystemLog("LMLauncher: SSID actuel = '" + currentSSID + "' (longueur: " + fw::Str(fw::Length(currentSSID)) + ")");
  // Empty stands for every failure of the lookup: no Wi-Fi path, no client or interface, no name,
  // or an exception.
  if (currentSSID.empty()) {
    SystemLog("LMLauncher: SSID actuel vide - trigger ignoré");
    return false;
  }
  if (!set.triggerParams) {
    SystemLog("LMLauncher: Pas de clé 'triggerParams' dans setData");
    return false;
  }
  const fw::Dictionary& params = *set.triggerParams;
  if (!params.HasKey(lumarel::keys::kSsid)) {
    SystemLog("LMLauncher: Pas de clé 'ssid' dans triggerParams");
    return false;
  }
  std::string configuredSSID = params.Value(lumarel::keys::kSsid).StringValue();
  bool sameName = fw::EqualsIgnoreCase(currentSSID, configuredSSID);
  // Case is ignored here too: with "Home" remembered, a current name of "HOME" is not a new
  // connection.
  bool newConnection = !fw::EqualsIgnoreCase(mLastWiFiSSID, currentSSID);
  SystemLog("LMLauncher: SSID configuré = '" + configuredSSID + "' (longueur: " + fw::Str(fw::Length(configuredSSID)) +
            ")");
  SystemLog("LMLauncher: mLastWiFiSSID = '" + mLastWiFiSSID + "'");
  SystemLog(std::string("LMLauncher: currentSSID = configuredSSID ? ") + YesNo(sameName));
  SystemLog(std::string("LMLauncher: mLastWiFiSSID <> currentSSID ? ") + YesNo(newConnection));

  if (sameName && newConnection) {
    // Remembered only when the trigger fires, so a non-matching network leaves the earlier name in
    // place.
    mLastWiFiSSID = currentSSID;
    SystemLog("LMLauncher: ✅ Trigger Wi-Fi ACTIVÉ pour SSID '" + currentSSID + "'");
    return true;
  }
  if (!sameName)
    SystemLog("LMLauncher: ❌ SSID différent - trigger non activé");
  else
    SystemLog("LMLauncher: ❌ Pas de nouvelle connexion (déjà connecté à ce SSID)");
  return false;
}

// Works in two stages: a path probe first establishes that the active connection uses Wi-Fi, and
// only then is the Wi-Fi client asked for the name. Exceptions are caught and logged here, and the
// caller gets an empty string.
std::string AppLauncher::GetCurrentWiFiSSID() {
  try {
    // The old monitor goes before the flags are reset: its handler writes the same globals and
    // could otherwise answer for the new probe.
    if (GlobalVars::NetworkMonitor) {
      GlobalVars::NetworkMonitor->Cancel();
      GlobalVars::NetworkMonitor.reset();
    }
    GlobalVars::IsWiFi = false;
    GlobalVars::PathReceived = false;

    std::unique_ptr<platform::PathMonitor> monitor = platform::Get<platform::NetworkPathService>().CreateMonitor();
    if (!monitor) throw fw::NilObject();
    monitor->onUpdate = [](const platform::NetworkPath& path) {
      // Only ever sets the flag, so one Wi-Fi path is enough even if a later update reports
      // another type. The reset before the probe is what clears it.
      if (path.UsesInterfaceType(platform::InterfaceType::WiFi)) GlobalVars::IsWiFi = true;
      GlobalVars::PathReceived = true;
    };
    // The global takes ownership before the start, and the monitor stays alive after this function
    // returns, until the next probe or Clear(). Its handler captures nothing, so no local can
    // dangle.
    GlobalVars::NetworkMonitor = std::move(monitor);
    GlobalVars::NetworkMonitor->Start();

    WaitForPath(GlobalVars::PathReceived);

    // Also taken when no update arrived within the second, as the flag is then still false.
    if (!GlobalVars::IsWiFi) {
      SystemLog("Connexion active n'est pas Wi-Fi (probablement Ethernet)");
      return "";
    }
    auto& wifi = platform::Get<platform::WiFiService>();
    std::unique_ptr<platform::WiFiClientClass> clientClass = wifi.ClientClass();
    if (!clientClass) {
      SystemLog("Classe CWWiFiClient non trouvée");
      return "";
    }
    std::unique_ptr<platform::WiFiClient> client = clientClass->SharedWiFiClient();
    if (!client) {
      SystemLog("Client Wi-Fi CoreWLAN indisponible");
      return "";
    }
    std::unique_ptr<platform::WiFiInterface> wifiInterface = client->Interface();
    if (!wifiInterface) {
      SystemLog("Interface Wi-Fi CoreWLAN non accessible");
      return "";
    }
    std::string ssid = wifiInterface->Ssid();
    if (ssid.empty()) {
      SystemLog("Interface Wi-Fi trouvée mais aucun SSID disponible");
      return "";
    }
    SystemLog("SSID détecté : " + ssid);
    return ssid;
  } catch (const std::exception& e) {
    SystemLog("Erreur : " + fw::ExceptionMessage(e));
    return "";
  }
}

// Uses its own monitor and flags, so the Wi-Fi probe cannot disturb it. No earlier state is
// remembered: unlike the Wi-Fi trigger, it holds at every check made while the path is wired.
bool AppLauncher::CheckEthernetTrigger() {
  try {
    if (GlobalVars::EthernetMonitor) {
      GlobalVars::EthernetMonitor->Cancel();
      GlobalVars::EthernetMonitor.reset();
    }
    GlobalVars::IsEthernet = false;
    GlobalVars::EthernetPathReceived = false;

    std::unique_ptr<platform::PathMonitor> monitor = platform::Get<platform::NetworkPathService>().CreateMonitor();
    if (!monitor) throw fw::NilObject();
    monitor->onUpdate = [](const platform::NetworkPath& path) {
      // Assigns rather than only setting, so the latest update wins if several arrive during the
      // wait.
      GlobalVars::IsEthernet = path.UsesInterfaceType(platform::InterfaceType::WiredEthernet);
      GlobalVars::EthernetPathReceived = true;
    };
    GlobalVars::EthernetMonitor = std::move(monitor);
    GlobalVars::EthernetMonitor->Start();

    WaitForPath(GlobalVars::EthernetPathReceived);
    // Without an answer in time this is the false set before the probe, so a silent monitor counts
    // as no Ethernet.
    return GlobalVars::IsEthernet;
  } catch (const std::exception& e) {
    SystemLog("Erreur Ethernet: " + fw::ExceptionMessage(e));
    return false;
  }
}
