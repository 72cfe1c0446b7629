#pragma once
// AppState: the application's state that the Manager's windows read and change. The
// application object owns it and hands it to the windows it makes; the subsystems reach it
// through the window they work in, never through the application object.
namespace manager {

struct AppState {
  // True: the configuration in memory holds nothing that differs from what was last
  // loaded or saved; False: it holds unsaved edits.
  bool SavedChange = true;
  // True: texts that exist in both languages are shown in French; False: in English.
  bool LangFR = true;
};

}  // namespace manager
