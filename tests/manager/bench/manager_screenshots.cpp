// Screenshots of every window and of the longest messages of the Manager, as the user sees
// them, for scripts/screenshots: the program starts as Lumarel does (its language from the
// environment's locale), with the desktop font given in points (0: the platform's default),
// and once its main window is shown it writes one PNG per window into the folder given:
// main window, about box, Wi-Fi name dialog, map window and message boxes, each alone and
// (<name>-screen.png) on the whole screen with its frame as the window manager draws it, and one line per
// window into geometry.txt: its place and size with its frame, and the screen's available
// area, in the screen's units, "PAST THE SCREEN" when it reaches past that area. Run it under
// an X server with a temporary HOME: manager_screenshots <folder> <points>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AboutBox.h"
#include "app/App.h"
#include "app/AppTexts.h"
#include "app/Pictures.h"
#include "editor/EditorTexts.h"
#include "fw/ui/Dialogs.h"
#include "store/StoreTexts.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_GPS.h"
#include "triggers/Wnd_Inputbox.h"
#include "window/Window1.h"
#include "platform/Service.h"

namespace {

QString gFolder;

// Lets the X server confirm sizes and the windows lay themselves out.
void Settle() {
  for (int i = 0; i < 25; ++i) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
}

void Save(QWidget* w, const char* name) {
  Settle();
  QString path = gFolder + "/" + name + ".png";
  if (!w->grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
  QString screenPath = gFolder + "/" + name + "-screen.png";
  if (!w->screen()->grabWindow(0).save(screenPath)) std::fprintf(stderr, "could not write %s\n", qPrintable(screenPath));
  QRect frame = w->frameGeometry();
  QRect avail = w->screen()->availableGeometry();
  QFile geometry(gFolder + "/geometry.txt");
  if (geometry.open(QIODevice::Append | QIODevice::Text))
    QTextStream(&geometry) << name << ": " << frame.width() << "x" << frame.height() << " at " << frame.x() << ","
                           << frame.y() << " in " << avail.width() << "x" << avail.height() << " at " << avail.x()
                           << "," << avail.y() << (avail.contains(frame) ? "" : "  PAST THE SCREEN") << "\n";
}

void SaveBox(std::unique_ptr<QMessageBox> box, const char* name) {
  box->show();
  Save(box.get(), name);
  box->hide();
}

void TakeAll() {
  auto main = Window1();
  bool fr = main->State().LangFR;
  // A set, selected: the trigger menu shows its first row; then the menu opened.
  main->btn_AddNewLoginSet()->Press();
  main->lb_Sets()->SetSelectedRowIndex(0);
  Save(main->QtWidget(), "main-window");
  QComboBox* menu = main->PopupMenuTrigger()->QtComboBox();
  menu->showPopup();
  Settle();
  Save(menu->view()->window(), "main-window-trigger-menu");
  menu->hidePopup();

  auto about = AboutBox();
  about->Show();
  Save(about->QtWidget(), "about-box");
  about->Close();

  auto wifi = fw::ui::Window::Create<Wnd_Inputbox>(wifi_64());
  wifi->Init(triggers::texts::kAskSSID.Pick(fr, {"Jeu 0"}));
  wifi->SetInitialValue("Livebox-1234");
  Save(wifi->QtWidget(), "wifi-name-dialog");
  wifi->Close();

  auto map = Wnd_GPS();
  map->CurrentSetName = "Jeu 0";
  map->Show();
  Save(map->QtWidget(), "map-window");
  map->Close();

  using manager::BilingualText;
  auto dialog = [fr](const BilingualText& message, const BilingualText& explanation, const BilingualText& yes,
                     const BilingualText& no, std::initializer_list<std::string_view> args) {
    fw::ui::MessageDialog d;
    d.icon = fw::ui::DialogIcon::Caution;
    d.message = message.Pick(fr, args);
    d.explanation = explanation.Pick(fr, args);
    d.actionButton = {yes.Pick(fr), true};
    d.cancelButton = {no.Pick(fr), true};
    return fw::ui::BuildQtMessageDialog(d, nullptr);
  };
  namespace tr = triggers::texts;
  namespace ap = app::texts;
  namespace ed = editor::texts;
  SaveBox(dialog(tr::kLaptopOnly, tr::kAddAnyway, tr::kYes, tr::kNo, {(fr ? "Alimentation Batterie" : "Battery Power")}),
          "message-laptop-question");
  SaveBox(dialog(ap::kQuitMessage, ap::kQuitExplanation, ap::kQuitYes, ap::kQuitNo, {}), "message-quit-question");
  SaveBox(dialog(ed::kConfirmDeletion, ed::kDeletionExplanation, ed::kDelete, ed::kCancel, {"Bureau"}),
          "message-delete-question");
  SaveBox(dialog(ed::kLauncherQuestion, {"", ""}, ed::kYes, ed::kNo, {}), "message-registration-question");
  SaveBox(fw::ui::BuildQtMessageBox(ed::kOnlyAcceptedKinds.Pick(fr)), "message-accepted-kinds");
  SaveBox(fw::ui::BuildQtMessageBox(store::texts::kSaved.Pick(fr)), "message-saved");
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: manager_screenshots <folder> <points, 0 for the default font>\n");
    return 2;
  }
  gFolder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(gFolder);
  QFile::remove(gFolder + "/geometry.txt");
  int points = std::atoi(argv[2]);
  class App app {
    App::Creation {}
  };
  app.PrepareFramework(argc, argv);
  platform::Services services;
  if (points > 0) QApplication::setFont(QFont("DejaVu Sans", points));
  QTimer::singleShot(300, [] { TakeAll(); });
  return app.Start(argc, argv);
}
