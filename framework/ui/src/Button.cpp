/*
 * Wraps Qt push and tool buttons as the framework's buttons. A derived constructor creates the Qt
 * widget and passes it to AttachButton, which has to run before clicks or hovering can reach the
 * wrapper. Mouse clicks, Return or Enter on the focused button and window shortcuts all end in
 * Qt's clicked signal, which calls Pressed through Guarded. The signal and hover lambdas reach the
 * wrapper through the shared Impl, whose owner pointer Detach clears. Caption and icon are kept in
 * the wrapper and mirrored to the widget, whose style then decides whether the text fits.
 */
#include "fw/ui/Button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeySequence>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>

#include "Internal.h"
#include "fw/ui/Window.h"

namespace fw::ui {

using namespace detail;

namespace {
// Room the button's own frame takes around its icon, in points.
constexpr int64_t kIconFrame = 8;

class HoverFilter : public QObject {
 public:
  std::function<void()> enter, leave;
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Enter && enter) Guarded(enter);
    if (e->type() == QEvent::Leave && leave) Guarded(leave);
    // Return and Enter press the button that has the keyboard focus, as Space does, before
    // the window's default button can take them.
    if (e->type() == QEvent::ShortcutOverride && IsReturnKey(static_cast<QKeyEvent*>(e))) {
      // Accepting the override makes Qt deliver the key as an ordinary KeyPress to this button
      // instead of activating a shortcut, so the branch below receives it.
      e->accept();
      return true;
    }
    if (e->type() == QEvent::KeyPress && IsReturnKey(static_cast<QKeyEvent*>(e))) {
      auto* button = static_cast<QAbstractButton*>(o);
      // click() emits the clicked signal, so the key takes the same guarded path as the mouse. The
      // key is consumed even when the button is disabled.
      if (button->isEnabled()) button->click();
      return true;
    }
    return QObject::eventFilter(o, e);
  }
};

// Draws the keyboard focus as a dotted frame inside the button, so that it differs from the
// default button's look.
template <class B>
class FocusButton : public B {
 protected:
  void paintEvent(QPaintEvent* e) override {
    B::paintEvent(e);
    if (!this->hasFocus()) return;
    QPainter p(this);
    QPen pen(this->palette().color(QPalette::Highlight), 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The half-point inset centres the one-wide pen on whole pixels: on a button 80 wide the
    // vertical lines lie at x 3.5 and 76.5.
    p.drawRect(QRectF(this->rect()).adjusted(3.5, 3.5, -3.5, -3.5));
  }
};

// The room the style leaves for a caption inside a button of that size.
QSize CaptionArea(const QAbstractButton* button, const QSize& size) {
  QStyle* style = button->style();
  if (auto* push = qobject_cast<const QPushButton*>(button)) {
    QStyleOptionButton opt;
    opt.initFrom(push);
    opt.rect = QRect(QPoint(), size);
    opt.text = push->text();
    // A style may reserve extra room around a default button, so the flag must be set before the
    // contents are measured.
    if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    return style->subElementRect(QStyle::SE_PushButtonContents, &opt, push).size();
  }
  QStyleOption opt;
  opt.initFrom(button);
  int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button);
  // The frame comes off every side: with a frame of 2, a 60 x 24 button leaves 56 x 20.
  return size.shrunkBy(QMargins(frame, frame, frame, frame));
}
}  // namespace

struct ButtonBase::Impl {
  QAbstractButton* button = nullptr;
  ButtonBase* owner = nullptr;
  HoverFilter* hover = nullptr;
};

ButtonBase::ButtonBase(Window& owner, const std::string& name)
    : Control(owner, name), impl_(std::make_unique<Impl>()) {}

ButtonBase::~ButtonBase() = default;

void ButtonBase::Detach() {
  if (impl_) {
    // From here on the click and hover lambdas find no owner and do nothing, even if the Qt button
    // still sends events.
    impl_->owner = nullptr;
    if (impl_->hover) {
      impl_->hover->enter = nullptr;
      impl_->hover->leave = nullptr;
    }
  }
}

void ButtonBase::AttachButton(QAbstractButton* button) {
  impl_->button = button;
  impl_->owner = this;
  Impl* impl = impl_.get();
  QObject::connect(button, &QAbstractButton::clicked, button, [impl] {
    if (!impl->owner) return;
    ButtonBase* self = impl->owner;
    Guarded([self] { self->Pressed(); });
  });
  // The button is the filter's QObject parent and deletes it, so Impl holds only a plain pointer.
  impl_->hover = new HoverFilter(button);
  impl_->hover->enter = [impl] {
    if (impl->owner) impl->owner->MouseEnter();
  };
  impl_->hover->leave = [impl] {
    if (impl->owner) impl->owner->MouseExit();
  };
  button->installEventFilter(impl_->hover);
  Attach(button);
}

QAbstractButton* ButtonBase::QtButton() const { return impl_->button; }

void ButtonBase::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (impl_->button) impl_->button->setText(Q(caption));
  TextChanged();
}

bool ButtonBase::TextFits(double scale) const {
  QAbstractButton* b = impl_->button;
  if (!b || b->text().isEmpty()) return true;
  QSize area = CaptionArea(b, ScaledBounds(scale).size());
  // The icon takes its width plus a gap of 4: a 16-wide icon leaves the caption 20 less.
  if (!b->icon().isNull()) area.rwidth() -= b->iconSize().width() + 4;
  return TextShowsIn(b->font(), b->text(), Qt::AlignCenter | Qt::TextShowMnemonic, area);
}

void ButtonBase::SetIcon(const Picture& icon) {
  icon_ = icon;
  if (!impl_->button) return;
  impl_->button->setIcon(icon.IsNull() ? QIcon() : icon.ToQIcon());
  if (icon.IsNull() || icon.Width() <= 0 || icon.Height() <= 0) return;
  // The picture at its own size, made smaller to fit inside the button's frame.
  double scale = 1.0;
  // Starting from 1, the scale can only shrink. A 32 x 32 icon on a 40 x 24 button gets 1 from the
  // width and 16/32 from the height, so it shows at 16 x 16. The bounds are read at the moment of
  // this call.
  if (Width() > kIconFrame) scale = std::min(scale, double(Width() - kIconFrame) / double(icon.Width()));
  if (Height() > kIconFrame) scale = std::min(scale, double(Height() - kIconFrame) / double(icon.Height()));
  impl_->button->setIconSize(QSize(int(double(icon.Width()) * scale), int(double(icon.Height()) * scale)));
}

// Calls Pressed directly, without Qt's signal, Guarded or a check here that the button is enabled.
void ButtonBase::Press() { Pressed(); }

PushButton::PushButton(Window& owner, const std::string& name) : ButtonBase(owner, name) {
  auto* b = new FocusButton<QPushButton>;
  b->setAutoDefault(false);
  AttachButton(b);
}

static void AddShortcut(ButtonBase* button, const QKeySequence& keys, const char* tag) {
  QWidget* top = button->Owner().QtWidget();
  auto* sc = new QShortcut(keys, top);
  sc->setObjectName(tag);
  sc->setContext(Qt::WindowShortcut);
  QAbstractButton* qb = button->QtButton();
  QObject::connect(sc, &QShortcut::activated, qb, [qb] {
    if (qb->isEnabled() && qb->isVisible()) qb->click();
  });
  // The shortcut belongs to the window, so it must be removed explicitly when its button is
  // destroyed.
  QObject::connect(qb, &QObject::destroyed, sc, &QObject::deleteLater);
}

void PushButton::SetDefault(bool d) {
  // Without this return, setting true twice would add a second pair of shortcuts for the same
  // keys, and Qt does not emit activated for ambiguous ones.
  if (d == default_) return;
  default_ = d;
  static_cast<QPushButton*>(QtButton())->setDefault(d);
  if (d) {
    AddShortcut(this, QKeySequence(Qt::Key_Return), "fw-default");
    AddShortcut(this, QKeySequence(Qt::Key_Enter), "fw-default");
  } else {
    for (auto* sc : Owner().QtWidget()->findChildren<QShortcut*>("fw-default")) delete sc;
  }
}

void PushButton::SetCancel(bool c) {
  if (c == cancel_) return;
  cancel_ = c;
  // Escape and the desktop's close key (Ctrl+W) press it: closing a dialog by key cancels it.
  if (c) {
    AddShortcut(this, QKeySequence(Qt::Key_Escape), "fw-cancel");
    AddShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_W), "fw-cancel");
  } else
    for (auto* sc : Owner().QtWidget()->findChildren<QShortcut*>("fw-cancel")) delete sc;
}

BevelButton::BevelButton(Window& owner, const std::string& name) : ButtonBase(owner, name) {
  auto* b = new FocusButton<QToolButton>;
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(false);
  AttachButton(b);
}

void BevelButton::SetCaptionAlignment(CaptionAlignment a) { alignment_ = a; }

}  // namespace fw::ui
