#include "fw/ui/Label.h"

#include <QLabel>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

Label::Label(Window& owner, const std::string& name) : Control(owner, name) {
  auto* l = new QLabel;
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Attach(l);
  SetAllowFocus(false);
  SetTextColor(textColor_);
}

QLabel* Label::QtLabel() const { return static_cast<QLabel*>(QtWidget()); }

void Label::SetText(const std::string& text) {
  text_ = text;
  // A carriage return (alone or before a line feed) ends a line like a line feed does;
  // Qt would draw a lone one as a blank.
  QString shown = Q(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QtLabel()->setText(shown);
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
