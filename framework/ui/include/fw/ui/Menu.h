#pragma once
// Menu bar and menu items.
//
// A MenuBar holds menus; a menu is a MenuItem holding items; an item whose text is "-" is a
// separator. Every item has a name (looked up anywhere in the tree with FindItem), a text
// with an "&" mnemonic, a shortcut written as the framework writes it ("Cmd+O"; Cmd becomes
// Ctrl on Linux, Option becomes Alt), a kind, and visible / enabled / auto-enabled flags.
//
// One MenuBar object serves the application and any number of windows: each window that
// has the bar shows it as its own Qt menu bar, and all of them show the same items (texts,
// enabled and visible states are shared).
//
// Choosing an item: its own Action handler runs when connected (True means handled);
// otherwise a Quit item asks the application to quit (DesktopApplication::RequestQuit,
// which raises CancelClosing); otherwise the application runs the menu handler registered
// under the item's name (DesktopApplication::AddMenuHandler); the standard Edit items
// (EditUndo, EditCut, EditCopy, EditPaste, EditClear, EditSelectAll) without a handler act
// on the focused text field. All of it runs inside fw::Application::Guard.
//
// Linux has no application menu: items of kind ApplicationMenu stay in the menu they were
// added to (the Manager puts them in its Help menu), in the order added, after a separator
// that the bar inserts before the first of them when other items come before it. The Quit
// item also stays in place. AutoEnabled is kept as a flag only: an item's enabled state is what Enabled says.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fw/ui/Event.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace fw::ui {

class MenuItem {
 public:
  enum class Kind { Ordinary, ApplicationMenu, Quit };

  explicit MenuItem(const std::string& text = "", Kind kind = Kind::Ordinary);
  static std::shared_ptr<MenuItem> Create(const std::string& name, const std::string& text,
                                          const std::string& shortcut = "", Kind kind = Kind::Ordinary);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);  // "-" makes a separator
  const std::string& Shortcut() const { return shortcut_; }
  void SetShortcut(const std::string& shortcut);  // "" none
  Kind ItemKind() const { return kind_; }
  bool IsSeparator() const { return text_ == "-"; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool AutoEnabled() const { return autoEnabled_; }
  void SetAutoEnabled(bool a) { autoEnabled_ = a; }

  // Children (a menu's items, a submenu's items).
  void AddMenu(std::shared_ptr<MenuItem> child);
  int64_t Count() const { return static_cast<int64_t>(children_.size()); }
  MenuItem* MenuAt(int64_t index) const;  // OutOfBounds
  // This item or a descendant with that name; nullptr when none.
  MenuItem* FindItem(const std::string& name);
  MenuItem* Parent() const { return parent_; }

  // The item's own handler; True: handled.
  Event<bool()> Action;

  // Chooses the item as the user would (runs the dispatch above inside the guard).
  // Returns true when something handled it.
  bool Invoke();

  QAction* QtAction() const;
  QMenu* QtMenu() const;  // nullptr until the item holds items or sits in a bar

 private:
  friend class MenuBar;
  void EnsureMenu();
  void ReleaseQt();
  static void ReleaseAllQt();
  std::string name_, text_, shortcut_;
  Kind kind_;
  bool visible_ = true, enabled_ = true, autoEnabled_ = true;
  std::vector<std::shared_ptr<MenuItem>> children_;
  MenuItem* parent_ = nullptr;
  QAction* action_ = nullptr;
  QMenu* menu_ = nullptr;
};

class MenuBar {
 public:
  MenuBar();
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;
  static std::shared_ptr<MenuBar> Create() { return std::make_shared<MenuBar>(); }

  void AddMenu(std::shared_ptr<MenuItem> menu);
  int64_t Count() const { return static_cast<int64_t>(menus_.size()); }
  MenuItem* MenuAt(int64_t index) const;  // OutOfBounds
  // A top-level menu of that name, or nullptr.
  MenuItem* Child(const std::string& name) const;
  // An item of that name anywhere in the tree (menus included), or nullptr.
  MenuItem* FindItem(const std::string& name) const;

  // A Qt menu bar, child of parent, that shows this bar's menus (and follows later
  // additions). Windows call it; the caller's parent owns the result.
  QMenuBar* CreateQtMenuBar(QWidget* parent);

 private:
  std::vector<std::shared_ptr<MenuItem>> menus_;
  struct Tracker;
  std::shared_ptr<Tracker> tracker_;
};

// "Cmd+O" -> "Ctrl+O", "Cmd+i" -> "Ctrl+I", "Cmd+Shift+S" -> "Ctrl+Shift+S",
// "Option+X"/"Opt+X" -> "Alt+X"; "" stays "".
std::string QtShortcutText(std::string_view shortcut);

}  // namespace fw::ui
