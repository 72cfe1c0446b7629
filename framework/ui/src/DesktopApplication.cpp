/*
 * Sets up the Qt application, its icon and translation, runs menu handlers by item name and
 * decides when the program ends. Qt's own quitting on the last closed window is switched off;
 * LastWindowClosed goes through RequestQuit instead, where the cancel event and then the open
 * windows can refuse before Quit is called.
 */
#include "fw/ui/DesktopApplication.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include "fw/ui/Menu.h"
#include "fw/ui/Picture.h"
#include "fw/ui/Window.h"

namespace fw::ui {

DesktopApplication::DesktopApplication() = default;
DesktopApplication::~DesktopApplication() = default;

DesktopApplication* DesktopApplication::Instance() {
  return dynamic_cast<DesktopApplication*>(fw::Application::Instance());
}

QCoreApplication* DesktopApplication::CreateQtApplication(int& argc, char** argv) {
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  return app;
}

void DesktopApplication::SetApplicationIcon(const Picture& icon) {
  // Does nothing when there is no application object or only a console one, as the icon needs
  // QGuiApplication.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setWindowIcon(icon.ToQIcon());
}

void DesktopApplication::SetDesktopFileName(const std::string& name) {
  QString id = QString::fromStdString(name);
  // sizeof counts the closing zero, hence 9 - 1 = 8 characters: "editor.desktop" becomes "editor".
  if (id.endsWith(".desktop")) id.chop(int(sizeof(".desktop") - 1));
  QGuiApplication::setDesktopFileName(id);
}

void DesktopApplication::UseLanguage(const std::string& language) {
  // One translator for the whole run; it lives as long as the Qt application may use it.
  static QTranslator* installed = nullptr;
  if (!QCoreApplication::instance()) return;
  // The old translator goes before the new one is loaded, so a failed load leaves the toolkit's
  // English texts and not the previous language.
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qtbase_" + QString::fromStdString(language),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;  // English, or no translation installed: the toolkit's own English texts
  QCoreApplication::installTranslator(translator.get());
  installed = translator.release();
}

void DesktopApplication::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  handlers_[itemName] = std::move(handler);
}

bool DesktopApplication::HasMenuHandler(const std::string& itemName) const {
  auto it = handlers_.find(itemName);
  return it != handlers_.end() && it->second;
}

bool DesktopApplication::InvokeMenuHandler(const std::string& itemName) {
  auto it = handlers_.find(itemName);
  if (it == handlers_.end() || !it->second) return false;
  // Runs a copy, so a handler may replace its own entry through AddMenuHandler without destroying
  // the function being run.
  auto handler = it->second;
  bool result = false;
  fw::Application::Guard([&] { result = handler(); });
  return result;
}

bool DesktopApplication::RequestQuit() {
  if (quitting_) return false;
  quitting_ = true;
  // Clears the flag on every way out, exceptions included; while it is set, a nested RequestQuit
  // or LastWindowClosed does nothing.
  struct Reset {
    bool& b;
    ~Reset() { b = false; }
  } reset{quitting_};
  if (Event_CancelClosing()) return false;
  // The first window that refuses ends the attempt; the windows before it have already been
  // through TryClose.
  for (auto& w : Window::OpenWindows())
    if (!w->TryClose(true)) return false;
  Quit(0);
  return true;
}

void DesktopApplication::LastWindowClosed() {
  if (!quitOnLastWindow_ || quitting_) return;
  // Only while an event loop runs (a program, not a test driving windows by hand).
  if (QThread::currentThread()->loopLevel() == 0) return;
  RequestQuit();
}

}  // namespace fw::ui
