/*
 * Decides whether this process may make the launcher's pass at all. The opening event first rules
 * out a start by another launcher's item, then a second launcher in the same login; either case
 * quits with code 0 and leaves Launcher null. Otherwise it marks the environment and creates the
 * AppLauncher. The members Lock and Launcher outlive the event.
 */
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
  launcher::StartedBy startedBy = launcher::StartingLauncher();
  if (startedBy.byLauncher) {
    fw::SystemLog("LMLauncher démarré par un élément de LMLauncher (processus " + startedBy.value +
                  ") - Fermeture immédiate");
    Quit(0);
    return;
  }
  // A value that names no launcher was left by something else: the pass runs. Only a process id
  // is written out, never the text itself.
  if (startedBy.processId)
    fw::SystemLog(std::string(launcher::kStartedByVariable) + " ignoré : le processus " + startedBy.value +
                  " n'est pas un LMLauncher en cours - on continue");
  else if (!startedBy.value.empty())
    fw::SystemLog(std::string(launcher::kStartedByVariable) +
                  " ignoré : sa valeur n'est pas un numéro de processus - on continue");
  // Taken only after StartingLauncher() has run: acquiring the lock writes this process id over
  // the last holder's, which that function compares with.
  Lock = std::make_unique<launcher::SessionLock>();
  if (!Lock->Acquired()) {
    fw::SystemLog("LMLauncher tourne déjà dans cette session - Fermeture immédiate");
    Quit(0);
    return;
  }
  if (!Lock->Problem().empty()) fw::SystemLog("Verrou de session indisponible, on continue sans : " + Lock->Problem());
  // Overwrites the inherited value, so it must follow the check above.
  launcher::MarkWhatThisLauncherStarts();
  auto launcher = std::make_unique<AppLauncher>();
  Launcher = std::move(launcher);
}

bool LMLauncher::UnhandledException(const std::exception& e) {
  fw::SystemLog("Erreur non gérée : " + fw::ExceptionMessage(e));
  Quit(1);
  return false;
}
