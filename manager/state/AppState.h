#pragma once
// AppState: the application's state that the Manager's windows read and change. The
// application object owns it and hands it to the windows it makes; the subsystems reach it
// through the window they work in, never through the application object.
#include <functional>
#include <memory>
#include <string>

#include "fw/ui/Picture.h"

namespace fw::ui {
class MenuBar;
}

namespace manager {

struct AppState {
  // True: the configuration in memory holds nothing that differs from what was last
  // loaded or saved; False: it holds unsaved edits.
  bool SavedChange = true;
  // True: texts that exist in both languages are shown in French; False: in English.
  bool LangFR = true;
  // The menu bar the windows share (the application's); none: windows have no menu bar.
  std::function<std::shared_ptr<fw::ui::MenuBar>()> SharedMenuBar;
  // The application's bundled picture of that name (a null picture for an unknown name);
  // none: windows draw no bundled pictures.
  std::function<fw::ui::Picture(const std::string& name)> BundlePicture;
};

}  // namespace manager
