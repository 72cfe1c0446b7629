#pragma once
// Window: a desktop window whose content area holds controls at fixed positions.
//
// A window class derives from Window and builds itself in its constructor:
//   class Window1 : public fw::ui::Window {
//    public:
//     Window1() {
//       SetTitle("Lumarel Manager"); SetSize(924, 422); SetResizable(false); ...
//       SetMenuBar(MainMenuBar());                       // the shared bar
//       auto* lb = AddControl<fw::ui::ListBox>("ListBox1");
//       lb->SetBounds(244, 62, 660, 230); lb->SetColumnCount(4); ...
//       lb->SelectionChanged.Connect(this, &Window1::ListBox1_SelectionChanged);
//     }
//     fw::ui::ListBox* ListBox1() const { return ControlAs<fw::ui::ListBox>("ListBox1"); }
//     fw::ui::MenuItem* SaveSetItem() const { return MenuItemNamed("SaveSetItem"); }
//    protected:
//     void Event_Opening() override;
//   };
// and is created with Window::Create<Window1>() (or an ImplicitInstance accessor), which
// constructs it, keeps it alive while it is open, raises the controls' Opening events in
// creation order, then the window's Event_Opening, and shows it when Visible.
// Closing the window (user or Close()) ends it: it leaves the list of open windows and is
// destroyed once no one else holds it (never inside its own event handler).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fw/ui/Control.h"
#include "fw/ui/Event.h"
#include "fw/ui/Types.h"

class QRect;
class QSize;
class QWidget;

namespace fw::ui {

class MenuBar;
class MenuItem;

// Where a window appears when first shown (the framework's placement codes).
enum class WindowPlacement { Default = 0, ParentWindow = 1, MainScreen = 2, ParentWindowScreen = 3, Stagger = 4 };

class Window : public std::enable_shared_from_this<Window> {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Constructs a W, registers it as open, opens it (Opening events) and shows it when
  // Visible. Failures of construction or opening reach the caller.
  template <class W, class... Args>
  static std::shared_ptr<W> Create(Args&&... args) {
    auto w = std::make_shared<W>(std::forward<Args>(args)...);
    w->Register();
    w->Open();
    return w;
  }
  // Like Create, but runs `beforeOpen` between registration and opening (ImplicitInstance
  // uses it so that the accessor already returns the window from its opening handlers).
  template <class W, class F>
  static std::shared_ptr<W> CreateWith(F&& beforeOpen) {
    auto w = std::make_shared<W>();
    w->Register();
    beforeOpen(w);
    w->Open();
    return w;
  }

  // Raises the controls' Opening events (creation order), then Event_Opening and Opening,
  // applies the tab order and shows the window when Visible. Runs once; later calls do
  // nothing. Windows not made by Create can call it themselves.
  void Open();
  bool IsOpened() const { return opened_; }  // the opening has run
  bool IsClosed() const { return closed_; }  // Close ran (or the user closed it)

  // --- Window properties (sizes in points; the size is the content area's) ---
  const std::string& Title() const { return title_; }
  // An empty title shows the application's name, so that task switchers and screen readers
  // never show an empty or placeholder name.
  void SetTitle(const std::string& title);
  // The title the desktop shows.
  std::string ShownTitle() const;
  // Escape and the desktop's close key (Ctrl+W) close the window as its close button does.
  bool ClosesOnKeys() const { return closesOnKeys_; }
  void SetClosesOnKeys(bool b);
  int64_t Width() const { return width_; }
  int64_t Height() const { return height_; }
  void SetWidth(int64_t w) { SetSize(w, height_); }
  void SetHeight(int64_t h) { SetSize(width_, h); }
  void SetSize(int64_t width, int64_t height);
  int64_t MinimumWidth() const { return minWidth_; }
  int64_t MinimumHeight() const { return minHeight_; }
  int64_t MaximumWidth() const { return maxWidth_; }
  int64_t MaximumHeight() const { return maxHeight_; }
  void SetMinimumSize(int64_t width, int64_t height);
  void SetMaximumSize(int64_t width, int64_t height);
  bool Resizable() const { return resizable_; }
  void SetResizable(bool r);  // not resizable: the content area keeps exactly Width x Height
  bool HasCloseButton() const { return hasClose_; }
  void SetHasCloseButton(bool b);
  bool HasMinimizeButton() const { return hasMinimize_; }
  void SetHasMinimizeButton(bool b);
  bool HasMaximizeButton() const { return hasMaximize_; }
  void SetHasMaximizeButton(bool b);
  bool HasFullScreenButton() const { return hasFullScreen_; }
  void SetHasFullScreenButton(bool b);  // full screen allowed or not
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool b);  // ignored unless full screen is allowed
  bool HasTitleBar() const { return hasTitleBar_; }
  void SetHasTitleBar(bool b);
  int64_t Type() const { return type_; }  // 0 document, other codes stored as given
  void SetType(int64_t t) { type_ = t; }
  WindowPlacement Placement() const { return placement_; }
  void SetPlacement(WindowPlacement p) { placement_ = p; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  bool HasBackgroundColor() const { return hasBackground_; }
  void SetHasBackgroundColor(bool b);
  MouseCursor Cursor() const { return cursor_; }
  void SetMouseCursor(MouseCursor cursor);

  // Visible: before opening it only decides whether Open shows the window.
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show();  // shows modelessly and brings to front (opens first if needed)
  void Hide();
  // Opens the window if needed, shows it modally and returns when it is closed or hidden.
  // The showing goes through the current presenter (fw/ui/Dialogs.h): the program's runs a
  // nested event loop, a test's answers the window from its script.
  void ShowModal();
  bool IsModalRunning() const { return modalDepth_ > 0; }

  // For presenters: while a session lives, the window is shown application-modal and
  // IsModalRunning() is true. RunEventLoop runs a nested event loop until the window is
  // closed or hidden (at once when it already is).
  class ModalSession {
   public:
    explicit ModalSession(Window& window);
    ~ModalSession();
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;
    void RunEventLoop();

   private:
    Window& window_;
    std::shared_ptr<Window> keep_;  // a window closed meanwhile stays alive until the end
  };
  // Closes the window without asking (Event_CancelClosing is not raised); Event_Closing runs.
  void Close();
  // What the window's close button does: asks Event_CancelClosing(false), closes unless
  // cancelled; returns true when closed. (Also used when the application quits, with true.)
  bool TryClose(bool appQuitting = false);

  // --- Menu bar: the window shows the bar as its Qt menu bar (Linux puts it in the
  // window). The same MenuBar object can serve the application and several windows. ---
  void SetMenuBar(std::shared_ptr<MenuBar> bar);
  const std::shared_ptr<MenuBar>& GetMenuBar() const { return menuBar_; }
  bool HasMenuBar() const { return static_cast<bool>(menuBar_); }
  // The item of that name anywhere in the window's menu bar (menus included); nullptr when
  // the bar has none. Throws fw::NilObject when the window has no menu bar.
  MenuItem* MenuItemNamed(const std::string& name) const;

  // --- Controls ---
  // Creates a control of kind C on this window, registered under `name` (unique per
  // window; a duplicate throws std::invalid_argument). Creation order is kept.
  template <class C, class... Args>
  C* AddControl(const std::string& name, Args&&... args) {
    auto c = std::unique_ptr<C>(new C(*this, name, std::forward<Args>(args)...));
    C* raw = c.get();
    Register(std::move(c));
    return raw;
  }
  // The control registered under that name, or nullptr.
  Control* ControlNamed(const std::string& name) const;
  // The control of that name as kind C; nullptr when missing or of another kind.
  template <class C>
  C* ControlAs(const std::string& name) const {
    return dynamic_cast<C*>(ControlNamed(name));
  }
  // In creation order.
  std::vector<Control*> Controls() const;
  // Ends every in-place edit open in the window's list boxes as pressing Return would (see
  // ListBox::CommitEdit), so that a command reading the lists, or quitting, sees it.
  void CommitOpenEdits();

  // Texts that fit. A window that is not resizable keeps the layout it was given (its size
  // and its controls' bounds) as long as every control's text shows whole in it. When a text
  // does not fit (a larger desktop font, a longer translation), the whole layout is scaled
  // up, window and controls alike, by the smallest step that lets every text fit, so the
  // controls keep their places relative to one another. The window never reaches past the
  // available area of its screen, frame and menu bar included: past that, the layout is
  // scaled to the area (down, when the given size is larger than the screen), and the fonts
  // of the window's controls are scaled down by the smallest step that lets every text fit
  // there (FontScale). Width(), Height() and the controls' Left(), Top(), Width() and
  // Height() keep the given, unscaled values. The scale is worked out when the window opens,
  // when it is shown, and again when a text or the font changes.
  double LayoutScale() const { return layoutScale_; }
  // 1, or the factor by which the window's fonts are scaled down to fit the screen.
  double FontScale() const { return fontScale_; }
  // The rectangle that the given bounds take on screen at `scale` (rounded so that
  // neighbouring controls neither overlap nor leave a gap).
  static QRect ScaledBounds(int64_t left, int64_t top, int64_t width, int64_t height, double scale);
  // Works the scale out again (controls call it when their text or font changes).
  void FitLayoutToText();

  // Raised after Event_Opening (for windows built without a subclass).
  Event<void()> Opening;

  // Qt access (tests, platform code).
  QWidget* QtWidget() const;
  QWidget* ContentWidget() const;

  // Every window that is registered as open, oldest first.
  static std::vector<std::shared_ptr<Window>> OpenWindows();
  // Destroys the closed windows nobody else holds (normally done by the event loop).
  static void ReleaseClosedWindows();

 protected:
  virtual void Event_Opening() {}
  // True keeps the window open. appQuitting: the application is quitting.
  virtual bool Event_CancelClosing(bool appQuitting) {
    (void)appQuitting;
    return false;
  }
  virtual void Event_Closing() {}
  virtual void Event_Activated() {}
  virtual void Event_Resized() {}

 private:
  struct QtParts;
  friend struct QtParts;
  void Register();
  void Register(std::unique_ptr<Control> c);
  void ApplyFlags();
  void ApplySizeConstraints();
  void PlaceOnFirstShow();
  void FinishClose();
  void OnQtClose(bool& accept);
  void OnQtActivated();
  void OnQtResized(int64_t w, int64_t h);
  void OnQtMovedOrResized();
  double NeededLayoutScale() const;
  bool TextsFit(double scale) const;
  // The largest layout scale at which the window stays inside its screen's available area.
  double LargestScaleOnScreen() const;
  void SetFontScale(double scale);
  // Moves the window, when it reaches past the available area, back inside it.
  void KeepOnScreen();
  // Fits the window to the screen again, with its frame as it is now.
  void Shown();
  // What the frame adds to the window's size (nothing until the window is shown and framed).
  QSize FrameExtent() const;
  void OnContentFontChanged();
  static constexpr double kLayoutScaleStep = 0.025, kLargestLayoutScale = 3.0, kSmallestFontScale = 0.5;

  std::unique_ptr<QtParts> qt_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::shared_ptr<MenuBar> menuBar_;
  std::string title_;
  bool closesOnKeys_ = false;
  int64_t width_ = 600, height_ = 400;
  int64_t minWidth_ = 64, minHeight_ = 64, maxWidth_ = 32000, maxHeight_ = 32000;
  bool resizable_ = true, hasClose_ = true, hasMinimize_ = true, hasMaximize_ = true;
  bool hasFullScreen_ = false, fullScreen_ = false, hasTitleBar_ = true;
  int64_t type_ = 0;
  WindowPlacement placement_ = WindowPlacement::Default;
  Color background_ = Color::White();
  bool hasBackground_ = false;
  MouseCursor cursor_ = MouseCursor::StandardPointer;
  bool visible_ = true;
  bool registered_ = false, opened_ = false, closed_ = false, placed_ = false;
  int modalDepth_ = 0;
  double layoutScale_ = 1.0;
  double fontScale_ = 1.0;
  bool fitting_ = false;
};

// Implicit single instance of a window class (the framework's implicit instance): keeps a
// weak reference to the open instance so an accessor can return it or create a new one.
//   std::shared_ptr<Window1> Window1Accessor() { return fw::ui::ImplicitInstance<Window1>::Get(); }
// Get returns the open instance; when there is none (never made, or closed) it creates,
// registers and opens a new one. While the new window's opening handlers run, Get already
// returns that window. Holds no strong reference: the open-window list keeps it alive
// until it is closed.
template <class W>
class ImplicitInstance {
 public:
  static std::shared_ptr<W> Get() {
    if (auto w = Current()) return w;
    return Window::CreateWith<W>([](const std::shared_ptr<W>& w) { Slot() = w; });
  }
  // The open instance, or nullptr; creates nothing.
  static std::shared_ptr<W> Current() {
    auto w = Slot().lock();
    if (w && !w->IsClosed()) return w;
    return nullptr;
  }

 private:
  static std::weak_ptr<W>& Slot() {
    static std::weak_ptr<W> slot;
    return slot;
  }
};

}  // namespace fw::ui
