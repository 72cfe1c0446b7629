#include "fw/ui/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Internal.h"
#include "fw/Variant.h"
#include "fw/ui/DesktopApplication.h"
#include "fw/ui/Dialogs.h"
#include "fw/ui/ListBox.h"
#include "fw/ui/Menu.h"

namespace fw::ui {

using namespace detail;

namespace {

std::vector<std::shared_ptr<Window>>& OpenList() {
  static std::vector<std::shared_ptr<Window>> v;
  return v;
}
std::vector<std::shared_ptr<Window>>& ClosedList() {
  static std::vector<std::shared_ptr<Window>> v;
  return v;
}

void ReleaseEverything() {
  // Runs while the QApplication is being destroyed: windows must go before it.
  auto open = std::move(OpenList());
  OpenList().clear();
  open.clear();
  Window::ReleaseClosedWindows();
}

void EnsurePostRoutine() {
  static bool added = false;
  if (!added && QCoreApplication::instance()) {
    qAddPostRoutine(ReleaseEverything);
    added = true;
  }
}

class TopWidget : public QWidget {
 public:
  std::function<void(bool&)> onClose;
  std::function<void()> onActivate;
  std::function<void()> onHide;
  std::function<void()> onMoveOrResize;

 protected:
  void closeEvent(QCloseEvent* e) override {
    bool accept = true;
    if (onClose) Guarded([&] { onClose(accept); });
    if (accept)
      e->accept();
    else
      e->ignore();
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate && onActivate) Guarded(onActivate);
    bool done = QWidget::event(e);
    // A window manager draws the frame after the window is first shown, and tells its size
    // with the move or the resize that follows.
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && onMoveOrResize) Guarded(onMoveOrResize);
    return done;
  }
  void hideEvent(QHideEvent* e) override {
    QWidget::hideEvent(e);
    if (onHide) onHide();
  }
};

class ContentArea : public QWidget {
 public:
  std::function<void(int, int)> onResize;
  std::function<void()> onFontChange;
  bool paintBackground = false;
  QColor background = Qt::white;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (onResize) Guarded([&] { onResize(width(), height()); });
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange && onFontChange) Guarded(onFontChange);
  }
  void paintEvent(QPaintEvent*) override {
    if (!paintBackground) return;
    QPainter p(this);
    p.fillRect(rect(), background);
  }
};

}  // namespace

struct Window::QtParts {
  QPointer<TopWidget> top;
  ContentArea* content = nullptr;
  QVBoxLayout* layout = nullptr;
  QPointer<QMenuBar> menuBar;
  std::vector<QEventLoop*> modalLoops;
  // What the frame adds to the window's size when it was last fitted to the screen.
  QSize fittedFrame{-1, -1};
};

Window::Window() : qt_(std::make_unique<QtParts>()) {
  EnsurePostRoutine();
  auto* top = new TopWidget;
  top->setAttribute(Qt::WA_DeleteOnClose, false);
  qt_->top = top;
  qt_->layout = new QVBoxLayout(top);
  qt_->layout->setContentsMargins(0, 0, 0, 0);
  qt_->layout->setSpacing(0);
  qt_->content = new ContentArea;
  qt_->layout->addWidget(qt_->content);
  top->onClose = [this](bool& accept) { OnQtClose(accept); };
  top->onActivate = [this] { OnQtActivated(); };
  top->onMoveOrResize = [this] { OnQtMovedOrResized(); };
  top->onHide = [this] {
    if (!qt_->modalLoops.empty()) qt_->modalLoops.back()->quit();
  };
  qt_->content->onResize = [this](int w, int h) { OnQtResized(w, h); };
  qt_->content->onFontChange = [this] { OnContentFontChanged(); };
  top->setWindowTitle(Q(ShownTitle()));
  ApplyFlags();
  ApplySizeConstraints();
}

Window::~Window() {
  for (auto& c : controls_) c->Detach();
  for (auto* loop : qt_->modalLoops) loop->quit();
  if (qt_->top) {
    for (auto* sc : qt_->top->findChildren<QShortcut*>("fw-close-keys")) delete sc;
    qt_->top->onClose = nullptr;
    qt_->top->onActivate = nullptr;
    qt_->top->onHide = nullptr;
    qt_->top->onMoveOrResize = nullptr;
    qt_->content->onResize = nullptr;
    qt_->content->onFontChange = nullptr;
    delete qt_->top.data();
  }
  controls_.clear();
}

QWidget* Window::QtWidget() const { return qt_->top; }
QWidget* Window::ContentWidget() const { return qt_->content; }

void Window::Register() {
  if (registered_) return;
  auto self = weak_from_this().lock();
  if (!self) return;  // not owned by a shared_ptr: the caller keeps it alive
  registered_ = true;
  Window::ReleaseClosedWindows();
  OpenList().push_back(self);
}

void Window::Register(std::unique_ptr<Control> c) {
  for (auto& existing : controls_)
    if (existing->Name() == c->Name())
      throw std::invalid_argument("A control named " + c->Name() + " already exists on this window");
  controls_.push_back(std::move(c));
}

Control* Window::ControlNamed(const std::string& name) const {
  for (auto& c : controls_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

std::vector<Control*> Window::Controls() const {
  std::vector<Control*> v;
  for (auto& c : controls_) v.push_back(c.get());
  return v;
}

void Window::CommitOpenEdits() {
  // A committed edit may run handlers that change the controls: walk a copy.
  for (Control* c : Controls())
    if (auto* list = dynamic_cast<ListBox*>(c)) list->CommitEdit();
}

void Window::Open() {
  if (opened_) return;
  opened_ = true;
  // Controls first, in creation order, then the window.
  for (auto* c : Controls()) c->Opening();
  Event_Opening();
  Opening();
  FitLayoutToText();
  // Tab order: ascending tab index among the controls that take focus (stable).
  std::vector<Control*> order = Controls();
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  QWidget* prev = nullptr;
  for (auto* c : order) {
    if (!c->QtWidget() || !c->AllowFocus()) continue;
    if (prev) QWidget::setTabOrder(prev, c->QtWidget());
    prev = c->QtWidget();
  }
  if (visible_ && !closed_) Show();
}

// --- properties ---

void Window::SetTitle(const std::string& t) {
  title_ = t;
  if (qt_->top) qt_->top->setWindowTitle(Q(ShownTitle()));
}

std::string Window::ShownTitle() const {
  if (!title_.empty()) return title_;
  if (auto* app = fw::Application::Instance(); app && !app->Version().applicationName.empty())
    return app->Version().applicationName;
  return S(QGuiApplication::applicationDisplayName());
}

void Window::SetClosesOnKeys(bool b) {
  closesOnKeys_ = b;
  if (!qt_->top) return;
  for (auto* sc : qt_->top->findChildren<QShortcut*>("fw-close-keys")) delete sc;
  if (!b) return;
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* sc = new QShortcut(keys, qt_->top);
    sc->setObjectName("fw-close-keys");
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, qt_->top, [this] { Guarded([this] { TryClose(false); }); });
  }
}

void Window::SetSize(int64_t w, int64_t h) {
  width_ = std::max<int64_t>(0, w);
  height_ = std::max<int64_t>(0, h);
  ApplySizeConstraints();
}
void Window::SetMinimumSize(int64_t w, int64_t h) {
  minWidth_ = w;
  minHeight_ = h;
  ApplySizeConstraints();
}
void Window::SetMaximumSize(int64_t w, int64_t h) {
  maxWidth_ = w;
  maxHeight_ = h;
  ApplySizeConstraints();
}
void Window::SetResizable(bool r) {
  resizable_ = r;
  ApplySizeConstraints();
  ApplyFlags();
}

void Window::ApplySizeConstraints() {
  if (!qt_->content) return;
  auto clampi = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, QWIDGETSIZE_MAX)); };
  if (!resizable_) {
    QRect shown = ScaledBounds(0, 0, width_, height_, layoutScale_);
    qt_->layout->setSizeConstraint(QLayout::SetFixedSize);
    qt_->content->setFixedSize(clampi(shown.width()), clampi(shown.height()));
  } else {
    qt_->layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    qt_->content->setMinimumSize(clampi(minWidth_), clampi(minHeight_));
    qt_->content->setMaximumSize(clampi(maxWidth_), clampi(maxHeight_));
    qt_->content->resize(clampi(width_), clampi(height_));
    int extra = (qt_->menuBar && !qt_->menuBar->isHidden()) ? qt_->menuBar->sizeHint().height() : 0;
    qt_->top->resize(clampi(width_), clampi(height_) + extra);
  }
}

void Window::SetHasCloseButton(bool b) {
  hasClose_ = b;
  ApplyFlags();
}
void Window::SetHasMinimizeButton(bool b) {
  hasMinimize_ = b;
  ApplyFlags();
}
void Window::SetHasMaximizeButton(bool b) {
  hasMaximize_ = b;
  ApplyFlags();
}
void Window::SetHasFullScreenButton(bool b) {
  hasFullScreen_ = b;
  if (!b) fullScreen_ = false;
}
void Window::SetFullScreen(bool b) {
  fullScreen_ = b && hasFullScreen_;
  if (qt_->top && qt_->top->isVisible()) {
    if (fullScreen_)
      qt_->top->showFullScreen();
    else if (qt_->top->isFullScreen())
      qt_->top->showNormal();
  }
}
void Window::SetHasTitleBar(bool b) {
  hasTitleBar_ = b;
  ApplyFlags();
}
void Window::SetHasBackgroundColor(bool b) {
  hasBackground_ = b;
  qt_->content->paintBackground = b;
  qt_->content->background = ToQColor(background_);
  qt_->content->update();
}

void Window::SetMouseCursor(MouseCursor c) {
  cursor_ = c;
  if (qt_->content) qt_->content->setCursor(QCursor(ToQtCursor(c)));
}

void Window::ApplyFlags() {
  if (!qt_->top) return;
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint;
  if (hasTitleBar_) {
    f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (hasClose_) f |= Qt::WindowCloseButtonHint;
    if (hasMinimize_) f |= Qt::WindowMinimizeButtonHint;
    if (hasMaximize_ && resizable_) f |= Qt::WindowMaximizeButtonHint;
  } else {
    f |= Qt::FramelessWindowHint;
  }
  bool wasVisible = qt_->top->isVisible();
  qt_->top->setWindowFlags(f);
  if (wasVisible) qt_->top->show();
}

// --- texts that fit ---

QRect Window::ScaledBounds(int64_t left, int64_t top, int64_t width, int64_t height, double scale) {
  auto at = [scale](int64_t v) { return int(std::lround(double(v) * scale)); };
  int l = at(left), t = at(top);
  return QRect(l, t, at(left + width) - l, at(top + height) - t);
}

double Window::NeededLayoutScale() const {
  // A resizable window is the user's to size.
  if (resizable_) return 1.0;
  for (double scale = 1.0; scale < kLargestLayoutScale; scale += kLayoutScaleStep)
    if (TextsFit(scale)) return scale;
  return kLargestLayoutScale;
}

bool Window::TextsFit(double scale) const {
  return std::all_of(controls_.begin(), controls_.end(),
                     [scale](const auto& c) { return !c->Visible() || c->TextFits(scale); });
}

double Window::LargestScaleOnScreen() const {
  QWidget* top = qt_->top;
  QScreen* screen = top->screen();
  if (!screen || width_ <= 0 || height_ <= 0) return kLargestLayoutScale;
  QRect avail = screen->availableGeometry();
  // The frame is known once the window has been shown; the menu bar sits above the content.
  QSize frame = FrameExtent();
  int menu = (qt_->menuBar && !qt_->menuBar->isHidden()) ? qt_->menuBar->sizeHint().height() : 0;
  double across = double(avail.width() - frame.width()) / double(width_);
  double down = double(avail.height() - frame.height() - menu) / double(height_);
  return std::min(across, down);
}

void Window::SetFontScale(double scale) {
  fontScale_ = scale;
  // The content area's font is the desktop's (inherited) or, scaled, the desktop's at
  // another size; the controls' own sizes are relative to it.
  QFont f;
  if (scale != 1.0) f = ScaledFont(QApplication::font(), scale);
  qt_->content->setFont(f);
  for (auto& c : controls_) c->ApplyFont();
}

void Window::FitLayoutToText() {
  if (!opened_ || closed_ || !qt_->top || fitting_) return;
  fitting_ = true;
  struct Done {
    bool& fitting;
    ~Done() { fitting = false; }
  } done{fitting_};
  if (fontScale_ != 1.0) SetFontScale(1.0);
  double scale = NeededLayoutScale();
  double fontScale = 1.0;
  if (!resizable_) {
    // A window never reaches past the screen's available area: past that its layout is
    // scaled down to the screen, and its fonts with it as far as its texts need.
    double largest = LargestScaleOnScreen();
    if (scale > largest) {
      scale = largest;
      for (fontScale = 1.0; fontScale > kSmallestFontScale; fontScale -= kLayoutScaleStep) {
        if (fontScale != 1.0) SetFontScale(fontScale);
        if (TextsFit(scale)) break;
      }
    }
  }
  if (scale == layoutScale_) return;
  layoutScale_ = scale;
  QWidget* top = qt_->top;
  QPoint centre = top->geometry().center();
  for (auto& c : controls_)
    if (c->QtWidget()) c->QtWidget()->setGeometry(ScaledBounds(c->Left(), c->Top(), c->Width(), c->Height(), scale));
  ApplySizeConstraints();
  if (placed_ && top->isVisible()) {
    // A window already on screen changes size around its centre, inside the available area.
    top->adjustSize();
    top->move(centre - QPoint(top->width() / 2, top->height() / 2));
    KeepOnScreen();
  }
}

void Window::KeepOnScreen() {
  QWidget* top = qt_->top;
  QScreen* screen = top->screen();
  if (!screen) return;
  QRect avail = screen->availableGeometry();
  QRect frame = top->frameGeometry();
  QPoint shift(std::max(0, avail.left() - frame.left()) - std::max(0, frame.right() - avail.right()),
               std::max(0, avail.top() - frame.top()) - std::max(0, frame.bottom() - avail.bottom()));
  // A window larger than the area keeps its top-left corner (and its title bar) inside.
  if (frame.width() > avail.width()) shift.setX(avail.left() - frame.left());
  if (frame.height() > avail.height()) shift.setY(avail.top() - frame.top());
  if (!shift.isNull()) top->move(top->pos() + shift);
}

// --- showing and closing ---

void Window::PlaceOnFirstShow() {
  if (placed_) return;
  placed_ = true;
  qt_->top->adjustSize();
  if (placement_ == WindowPlacement::Default || placement_ == WindowPlacement::Stagger) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect avail = screen->availableGeometry();
  QSize size = qt_->top->size();
  qt_->top->move(avail.center().x() - size.width() / 2, avail.center().y() - size.height() / 2);
  KeepOnScreen();
}

QSize Window::FrameExtent() const { return qt_->top->frameGeometry().size() - qt_->top->size(); }

void Window::Shown() {
  // Its frame is known now: the window fits again with it, inside the available area.
  qt_->fittedFrame = FrameExtent();
  FitLayoutToText();
  if (placement_ != WindowPlacement::Default && placement_ != WindowPlacement::Stagger) KeepOnScreen();
}

void Window::OnQtMovedOrResized() {
  // A window manager frames the window only after it is shown (on X11, its title bar comes
  // a moment later): the window fits again once the frame has come, or changed.
  if (!placed_ || closed_ || fitting_ || !qt_->top || !qt_->top->isVisible()) return;
  if (FrameExtent() != qt_->fittedFrame) Shown();
}

void Window::OnContentFontChanged() {
  if (fitting_) return;  // the fit changes it itself
  fitting_ = true;
  for (auto& c : controls_) c->ApplyFont();  // sizes relative to the content's font
  fitting_ = false;
  FitLayoutToText();
}

void Window::SetVisible(bool v) {
  visible_ = v;
  if (!opened_ || closed_) return;
  if (v)
    Show();
  else
    Hide();
}

void Window::Show() {
  if (closed_) return;
  visible_ = true;
  if (!opened_) {
    Open();  // shows it
    return;
  }
  PlaceOnFirstShow();
  if (fullScreen_)
    qt_->top->showFullScreen();
  else
    qt_->top->show();
  Shown();
  qt_->top->raise();
  qt_->top->activateWindow();
}

void Window::Hide() {
  visible_ = false;
  if (qt_->top) qt_->top->hide();
}

void Window::ShowModal() {
  if (closed_) return;
  auto keep = weak_from_this().lock();
  if (!opened_) {
    bool v = visible_;
    visible_ = false;  // open without showing modelessly
    Open();
    visible_ = v;
    if (closed_) return;
  }
  CurrentPresenter().ShowModalWindow(*this);
}

Window::ModalSession::ModalSession(Window& window) : window_(window), keep_(window.weak_from_this().lock()) {
  ++window_.modalDepth_;
  if (window_.closed_) return;
  window_.visible_ = true;
  QWidget* top = window_.qt_->top;
  if (top->windowModality() != Qt::ApplicationModal) {
    // Qt takes a window's modality when the window is shown, and ignores a change while it is
    // visible. A window that Create or Show has shown already is hidden and shown again here,
    // before the event loop runs, so it blocks the other windows from its first frame.
    if (top->isVisible()) top->hide();
    top->setWindowModality(Qt::ApplicationModal);
  }
  window_.PlaceOnFirstShow();
  top->show();
  window_.Shown();
  top->raise();
  top->activateWindow();
}

Window::ModalSession::~ModalSession() {
  --window_.modalDepth_;
  if (window_.qt_->top) window_.qt_->top->setWindowModality(Qt::NonModal);
}

void Window::ModalSession::RunEventLoop() {
  if (window_.closed_ || !window_.qt_->top || !window_.qt_->top->isVisible()) return;
  QEventLoop loop;
  window_.qt_->modalLoops.push_back(&loop);
  loop.exec();
  window_.qt_->modalLoops.pop_back();
}

void Window::Close() {
  if (closed_) return;
  FinishClose();
}

bool Window::TryClose(bool appQuitting) {
  if (closed_) return true;
  if (Event_CancelClosing(appQuitting)) return false;
  if (closed_) return true;  // the handler closed it already (e.g. by quitting the application)
  FinishClose();
  return true;
}

void Window::OnQtClose(bool& accept) {
  if (closed_) return;
  accept = TryClose(false);
}

void Window::FinishClose() {
  closed_ = true;
  visible_ = false;
  for (auto* loop : qt_->modalLoops) loop->quit();
  // The window leaves the open list now, and is destroyed later, from the event loop,
  // never inside its own handlers.
  auto& open = OpenList();
  auto it = std::find_if(open.begin(), open.end(), [this](auto& w) { return w.get() == this; });
  if (it != open.end()) {
    ClosedList().push_back(std::move(*it));
    open.erase(it);
    QTimer::singleShot(0, [] { Window::ReleaseClosedWindows(); });
  }
  struct HideAfter {
    QPointer<TopWidget>& top;
    ~HideAfter() {
      if (top) top->hide();
    }
  };
  {
    HideAfter hide{qt_->top};
    Event_Closing();  // an exception still hides the window, then reaches the caller
  }
  if (registered_ && OpenList().empty()) {
    if (auto* app = DesktopApplication::Instance()) app->LastWindowClosed();
  }
}

void Window::ReleaseClosedWindows() {
  auto closed = std::move(ClosedList());
  ClosedList().clear();
  closed.clear();  // destroys those nobody else holds
}

std::vector<std::shared_ptr<Window>> Window::OpenWindows() { return OpenList(); }

void Window::OnQtActivated() {
  if (!closed_) Event_Activated();
}

void Window::OnQtResized(int64_t w, int64_t h) {
  if (!resizable_) return;
  width_ = w;
  height_ = h;
  Event_Resized();
}

// --- menu bar ---

void Window::SetMenuBar(std::shared_ptr<MenuBar> bar) {
  if (qt_->menuBar) {
    qt_->layout->setMenuBar(nullptr);
    delete qt_->menuBar.data();
  }
  menuBar_ = std::move(bar);
  if (menuBar_) {
    qt_->menuBar = menuBar_->CreateQtMenuBar(qt_->top);
    qt_->layout->setMenuBar(qt_->menuBar);
  }
  ApplySizeConstraints();
}

MenuItem* Window::MenuItemNamed(const std::string& name) const {
  if (!menuBar_) throw fw::NilObject();
  return menuBar_->FindItem(name);
}

}  // namespace fw::ui
