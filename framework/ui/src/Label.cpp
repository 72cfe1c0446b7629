#include "fw/ui/Label.h"

#include <QEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

// Watches the Qt label for the mouse; raises the label's events while the label lives.
struct Label::Mouse : QObject {
  Label* owner = nullptr;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (owner) {
      Label* self = owner;
      switch (e->type()) {
        case QEvent::MouseButtonPress: {
          auto* me = static_cast<QMouseEvent*>(e);
          auto x = static_cast<int64_t>(me->position().x());
          auto y = static_cast<int64_t>(me->position().y());
          bool claimed = false;
          Guarded([&] { claimed = self->MouseDown(x, y); });
          if (claimed) return true;
          break;
        }
        case QEvent::Enter: Guarded([self] { self->MouseEnter(); }); break;
        case QEvent::Leave: Guarded([self] { self->MouseExit(); }); break;
        default: break;
      }
    }
    return QObject::eventFilter(watched, e);
  }
};

namespace {

// A label that shows the keyboard focus, when it takes it, with a frame in the selection
// colour (as a focused list does), and hands its keys to the framework's label.
class FocusLabel : public QLabel {
 public:
  std::function<bool(QKeyEvent*)> onKey;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  void focusInEvent(QFocusEvent* e) override {
    QLabel::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLabel::focusOutEvent(e);
    update();
  }
  bool event(QEvent* e) override {
    // Return and Enter go to the focused label's key handling before the window's default
    // button can take them.
    if (e->type() == QEvent::ShortcutOverride && onKey) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        e->accept();
        return true;
      }
    }
    return QLabel::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (onKey && onKey(e)) {
      e->accept();
      return;
    }
    QLabel::keyPressEvent(e);
  }
};

}  // namespace

Label::Label(Window& owner, const std::string& name) : Control(owner, name), mouse_(std::make_shared<Mouse>()) {
  auto* l = new FocusLabel;
  std::weak_ptr<Mouse> watch = mouse_;
  l->onKey = [watch](QKeyEvent* e) {
    auto mouse = watch.lock();
    if (!mouse || !mouse->owner) return false;
    Label* self = mouse->owner;
    std::string key = KeyTextFromQt(e->key(), S(e->text()));
    bool claimed = false;
    Guarded([&] { claimed = self->KeyDown(key); });
    return claimed;
  };
  mouse_->owner = this;
  l->installEventFilter(mouse_.get());
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Attach(l);
  SetAllowFocus(false);
  SetTextColor(textColor_);
}

void Label::Detach() {
  if (mouse_) {
    mouse_->owner = nullptr;
    if (QtWidget()) QtWidget()->removeEventFilter(mouse_.get());
  }
}

QLabel* Label::QtLabel() const { return static_cast<QLabel*>(QtWidget()); }

void Label::SetText(const std::string& text) {
  text_ = text;
  // A carriage return (alone or before a line feed) ends a line like a line feed does;
  // Qt would draw a lone one as a blank.
  QString shown = Q(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QtLabel()->setText(WithMarksKeptOnTheirLine(shown));
  TextChanged();
}

bool Label::TextFits(double scale) const {
  QLabel* l = QtLabel();
  QMargins margins = l->contentsMargins() + QMargins(l->margin(), l->margin(), l->margin(), l->margin());
  QSize area = ScaledBounds(scale).size().shrunkBy(margins);
  int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
  return TextShowsIn(l->font(), l->text(), flags, area);
}

static Qt::Alignment ToQt(TextAlignment a, bool multiline) {
  Qt::Alignment v = multiline ? Qt::AlignTop : Qt::AlignVCenter;
  switch (a) {
    case TextAlignment::Center: return v | Qt::AlignHCenter;
    case TextAlignment::Right: return v | Qt::AlignRight;
    default: return v | Qt::AlignLeft;
  }
}

void Label::SetMultiline(bool m) {
  multiline_ = m;
  QtLabel()->setWordWrap(m);
  QtLabel()->setAlignment(ToQt(alignment_, m));
  TextChanged();
}

void Label::SetTextColor(Color c) {
  textColor_ = c;
  QPalette pal = QtLabel()->palette();
  pal.setColor(QPalette::WindowText, ToQColor(c));
  QtLabel()->setPalette(pal);
}

void Label::SetTextAlignment(TextAlignment a) {
  alignment_ = a;
  QtLabel()->setAlignment(ToQt(a, multiline_));
}

void Label::SetSelectable(bool s) {
  selectable_ = s;
  QtLabel()->setTextInteractionFlags(s ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

}  // namespace fw::ui
