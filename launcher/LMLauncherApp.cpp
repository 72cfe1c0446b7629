#include "LMLauncherApp.h"

#include "fw/SystemLog.h"
#include "lumarel/LauncherIdentity.h"

LMLauncher::LMLauncher() {
  fw::VersionData v;
  v.major = 1;
  v.minor = 0;
  v.bugVersion = 0;
  v.nonReleaseVersion = 0;
  v.stageCode = 3;
  v.shortVersion = "1.0";
  v.applicationName = lumarel::kLauncherProgramName;
  v.packageInfo = "Lanceur pour Lumarel";
  SetVersion(v);
}

LMLauncher::~LMLauncher() = default;

void LMLauncher::Event_Opening() {
  std::string startedBy = launcher::StartingLauncher();
  if (!startedBy.empty()) {
    fw::SystemLog("LMLauncher démarré par un élément de LMLauncher (processus " + startedBy + ") - Fermeture immédiate");
    Quit(0);
    return;
  }
  Lock = std::make_unique<launcher::SessionLock>();
  if (!Lock->Acquired()) {
    fw::SystemLog("LMLauncher tourne déjà dans cette session - Fermeture immédiate");
    Quit(0);
    return;
  }
  if (!Lock->Problem().empty()) fw::SystemLog("Verrou de session indisponible, on continue sans : " + Lock->Problem());
  launcher::MarkWhatThisLauncherStarts();
  auto launcher = std::make_unique<AppLauncher>();
  Launcher = std::move(launcher);
}

bool LMLauncher::UnhandledException(const std::exception& e) {
  fw::SystemLog("Erreur non gérée : " + fw::ExceptionMessage(e));
  Quit(1);
  return false;
}
