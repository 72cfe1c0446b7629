/*
 * Keeps a tree of menu items as plain values and builds the Qt actions and menus from it on
 * demand. An item makes its QAction when it is first asked for, and its QMenu when it gets a child
 * or joins a bar while an application object exists. Setters store the new value first and pass it
 * on only if the Qt object is there, so items can be set up before Qt starts. A triggered action
 * comes back through Invoke, which looks for something to carry the command out. The same action
 * is put into each window's bar, so one change to an item shows in all of them.
 */
#include "fw/ui/Menu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <set>

#include "Internal.h"
#include "fw/Text.h"
#include "fw/Variant.h"
#include "fw/ui/DesktopApplication.h"

namespace fw::ui {

using namespace detail;

namespace {
// Never destroyed: menu items held by other statics may die after it at exit.
std::set<MenuItem*>& LiveItems() {
  // Holds plain pointers: the constructor enters an item and the destructor takes it out, so
  // whatever is found here is still alive.
  static auto* s = new std::set<MenuItem*>();
  return *s;
}
// Set once ReleaseAllQt is registered, so that later actions don't register it again.
bool g_postRoutine = false;
}  // namespace

// Turns a shortcut as written into the form QKeySequence reads: " cmd + shift+s" splits at the
// plus signs, each part is trimmed, and the result is "Ctrl+Shift+S". Command becomes Ctrl because
// Qt uses that name for the Command key on macOS. An empty shortcut stays empty, which leaves the
// action without one.
std::string QtShortcutText(std::string_view shortcut) {
  std::string s = fw::Trim(shortcut);
  if (s.empty()) return "";
  std::vector<std::string> parts = fw::Split(s, "+");
  std::vector<std::string> out;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string p = fw::Trim(parts[i]);
    std::string l = fw::Lowercase(p);
    // Only parts before the last are read as modifiers. The last is the key: a single character is
    // put in upper case, a longer name such as F5 is kept as typed.
    if (i + 1 < parts.size()) {
      if (l == "cmd" || l == "command" || l == "ctrl" || l == "control")
        p = "Ctrl";
      else if (l == "option" || l == "opt" || l == "alt")
        p = "Alt";
      else if (l == "shift")
        p = "Shift";
      else if (l == "meta")
        p = "Meta";
    } else if (p.size() == 1) {
      // toupper is undefined for negative values, which a plain char can hold, hence the cast.
      p = std::string(1, char(std::toupper(static_cast<unsigned char>(p[0]))));
    }
    out.push_back(p);
  }
  return fw::Join(out, "+");
}

MenuItem::MenuItem(const std::string& text, Kind kind) : text_(text), kind_(kind) { LiveItems().insert(this); }

std::shared_ptr<MenuItem> MenuItem::Create(const std::string& name, const std::string& text,
                                           const std::string& shortcut, Kind kind) {
  auto item = std::make_shared<MenuItem>(text, kind);
  item->SetName(name);
  item->SetShortcut(shortcut);
  return item;
}

// Qt objects are deleted only while the application object exists. Children can outlive this item
// through other shared pointers, so their link back to it is cleared.
MenuItem::~MenuItem() {
  LiveItems().erase(this);
  if (QCoreApplication::instance()) ReleaseQt();
  for (auto& c : children_) c->parent_ = nullptr;
}

// The members are cleared before anything is deleted, so nothing that runs during the deletion can
// find a half-destroyed object through them. The action lets go of its menu first, for the same
// reason. Calling this twice does no harm, as deleting null does nothing.
void MenuItem::ReleaseQt() {
  QMenu* m = menu_;
  QAction* a = action_;
  menu_ = nullptr;
  action_ = nullptr;
  if (a) a->setMenu(static_cast<QMenu*>(nullptr));
  delete m;
  delete a;
}

// Qt calls this while the application object is being shut down, the last time at which widgets
// may still be deleted. ReleaseQt leaves the set unchanged, so the loop can walk it directly.
void MenuItem::ReleaseAllQt() {
  for (MenuItem* i : LiveItems()) i->ReleaseQt();
}

// Const for callers, though the first call creates and stores the action. It has no Qt parent: the
// item owns it and deletes it in ReleaseQt.
QAction* MenuItem::QtAction() const {
  if (!action_) {
    auto* self = const_cast<MenuItem*>(this);
    if (!g_postRoutine && QCoreApplication::instance()) {
      qAddPostRoutine(&MenuItem::ReleaseAllQt);
      g_postRoutine = true;
    }
    auto* a = new QAction;
    self->action_ = a;
    a->setText(IsSeparator() ? QString() : Q(text_));  // a separator shows no text
    a->setSeparator(IsSeparator());
    a->setShortcut(QKeySequence(Q(QtShortcutText(shortcut_))));
    a->setShortcutContext(Qt::WindowShortcut);
    a->setVisible(visible_);
    a->setEnabled(enabled_);
    // Without this, Qt on macOS may move an item to the application menu because of its text, for
    // example one called Preferences.
    a->setMenuRole(QAction::NoRole);
    QObject::connect(a, &QAction::triggered, a, [self] { self->Invoke(); });
  }
  return action_;
}

QMenu* MenuItem::QtMenu() const { return menu_; }

// Builds the menu once, from the children present at that time; AddMenu appends the later ones. A
// separator goes before the first ApplicationMenu child: a plain item followed by two of that kind
// gives item, separator, first, second.
void MenuItem::EnsureMenu() {
  if (menu_) return;
  menu_ = new QMenu;
  menu_->setTitle(Q(text_));
  QtAction()->setMenu(menu_);
  bool sawAppItem = false;
  for (auto& c : children_) {
    if (c->kind_ == Kind::ApplicationMenu && !sawAppItem) {
      sawAppItem = true;
      if (!menu_->actions().isEmpty()) menu_->addSeparator();  // none at the top of a menu
    }
    menu_->addAction(c->QtAction());
  }
}

void MenuItem::SetText(const std::string& text) {
  text_ = text;
  if (action_) {
    action_->setText(IsSeparator() ? QString() : Q(text));
    action_->setSeparator(IsSeparator());
  }
  if (menu_) menu_->setTitle(Q(text));
}
void MenuItem::SetShortcut(const std::string& shortcut) {
  shortcut_ = shortcut;
  if (action_) action_->setShortcut(QKeySequence(Q(QtShortcutText(shortcut))));
}
void MenuItem::SetVisible(bool v) {
  visible_ = v;
  if (action_) action_->setVisible(v);
}
void MenuItem::SetEnabled(bool e) {
  enabled_ = e;
  if (action_) action_->setEnabled(e);
}

void MenuItem::AddMenu(std::shared_ptr<MenuItem> child) {
  if (!child) return;
  child->parent_ = this;
  // Worked out before the child is stored, or the search would find the child itself and the
  // answer would always be false.
  bool firstAppItem =
      child->kind_ == Kind::ApplicationMenu && !children_.empty() &&
      std::none_of(children_.begin(), children_.end(), [](auto& c) { return c->kind_ == Kind::ApplicationMenu; });
  children_.push_back(child);
  if (QCoreApplication::instance()) {
    // A menu that EnsureMenu has just built already contains the new child, so the child is
    // appended here only if the menu existed before.
    bool hadMenu = menu_ != nullptr;
    EnsureMenu();
    if (hadMenu) {
      if (firstAppItem) menu_->addSeparator();
      menu_->addAction(child->QtAction());
    }
  }
}

MenuItem* MenuItem::MenuAt(int64_t index) const {
  if (index < 0 || index >= Count()) throw fw::OutOfBounds("MenuItem " + name_ + ": no item " + fw::Str(index));
  return children_[size_t(index)].get();
}

// Searches depth first, starting with this item, so the first of several items with the same name
// wins. Returns null if there is none.
MenuItem* MenuItem::FindItem(const std::string& name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (MenuItem* found = c->FindItem(name)) return found;
  return nullptr;
}

// Sends a standard edit command to the widget with the keyboard focus. True means the command was
// passed on; false covers an unknown name, no focus and a widget that can't do it.
static bool StandardEditCommand(const std::string& name) {
  static const std::pair<const char*, const char*> commands[] = {
      {"EditUndo", "undo()"},   {"EditCut", "cut()"},   {"EditCopy", "copy()"},
      {"EditPaste", "paste()"}, {"EditClear", nullptr}, {"EditSelectAll", "selectAll()"}};
  for (auto& [item, slot] : commands) {
    if (name != item) continue;
    QWidget* w = QApplication::focusWidget();
    if (!w) return false;
    if (!slot) {  // Clear deletes the selected text; it is no slot of the text widgets
      if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->isReadOnly() || !line->hasSelectedText()) return false;
        line->del();
        return true;
      }
      return false;
    }
    // Only widgets that have the command (text fields), so that no other widget is asked
    // for a slot it lacks.
    if (w->metaObject()->indexOfSlot(slot) < 0) return false;
    // indexOfSlot needs the full signature, but invokeMethod takes the bare name, so "selectAll()"
    // is cut to "selectAll".
    std::string method(slot, std::string_view(slot).find('('));
    return QMetaObject::invokeMethod(w, method.c_str());
  }
  return false;
}

// Tries the item's own Action, then quitting, then the application's handler for the name, then
// the edit commands. The result tells whether one of them took the command.
bool MenuItem::Invoke() {
  bool handled = false;
  fw::Application::Guard([&] {
    // An Action that returns false lets the search go on to the next step.
    if (Action && Action()) {
      handled = true;
      return;
    }
    auto* app = DesktopApplication::Instance();
    if (kind_ == Kind::Quit) {
      if (app) app->RequestQuit();
      handled = true;
      return;
    }
    // A registered handler ends the search even if it returns false, so the edit command is not
    // tried after it.
    if (app && app->HasMenuHandler(name_)) {
      handled = app->InvokeMenuHandler(name_);
      return;
    }
    handled = StandardEditCommand(name_);
  });
  return handled;
}

// --- MenuBar ---

struct MenuBar::Tracker {
  // A QPointer becomes null when Qt deletes the bar, for instance along with its parent window.
  std::vector<QPointer<QMenuBar>> bars;
};

MenuBar::MenuBar() : tracker_(std::make_shared<Tracker>()) {}
MenuBar::~MenuBar() = default;

void MenuBar::AddMenu(std::shared_ptr<MenuItem> menu) {
  if (!menu) return;
  menus_.push_back(menu);
  // Before the application object exists the menu is only stored; CreateQtMenuBar builds it later.
  if (!QCoreApplication::instance()) return;
  menu->EnsureMenu();
  for (auto& bar : tracker_->bars)
    if (bar) bar->addAction(menu->QtAction());
}

MenuItem* MenuBar::MenuAt(int64_t index) const {
  if (index < 0 || index >= Count()) throw fw::OutOfBounds("MenuBar: no menu " + fw::Str(index));
  return menus_[size_t(index)].get();
}

// Looks at the top-level menus only, whereas FindItem searches inside them too.
MenuItem* MenuBar::Child(const std::string& name) const {
  for (auto& m : menus_)
    if (m->Name() == name) return m.get();
  return nullptr;
}

MenuItem* MenuBar::FindItem(const std::string& name) const {
  for (auto& m : menus_)
    if (MenuItem* found = m->FindItem(name)) return found;
  return nullptr;
}

// Makes another bar from the same menus and remembers it, so that menus added later appear there
// too. The parent widget owns it.
QMenuBar* MenuBar::CreateQtMenuBar(QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  bar->setNativeMenuBar(false);
  for (auto& m : menus_) {
    m->EnsureMenu();
    bar->addAction(m->QtAction());
  }
  auto& bars = tracker_->bars;
  // Drops bars that have been deleted, so the list doesn't grow with each window opened and
  // closed.
  bars.erase(std::remove_if(bars.begin(), bars.end(), [](auto& b) { return b.isNull(); }), bars.end());
  bars.emplace_back(bar);
  return bar;
}

}  // namespace fw::ui
