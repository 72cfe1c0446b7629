#pragma once
// The launcher's application object: no window, no menu; its opening event creates the
// AppLauncher, which does the whole run.
#include <memory>

#include "AppLauncher.h"
#include "SessionLock.h"
#include "fw/Application.h"

class LMLauncher : public fw::Application {
 public:
  LMLauncher();
  ~LMLauncher() override;

  // Held for the life of the process: a second launcher of the login ends at once.
  std::unique_ptr<launcher::SessionLock> Lock;
  // Keeps the single AppLauncher alive for the life of the process.
  std::unique_ptr<AppLauncher> Launcher;

  // Logs "Erreur non gérée : " and the message, then ends the program with exit code 1:
  // staying up would let the timer run the whole pass again and reopen earlier items.
  bool UnhandledException(const std::exception& e) override;

 protected:
  void Event_Opening() override;
};
