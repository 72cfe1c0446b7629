/*
 * Wraps a combo box and keeps its own copy of the rows and the selected index, with -1 for no
 * selection. A choice by the user arrives through the combo's signal, is stored and then reported
 * by SelectionChanged. Changes made in code go the other way: they update both sides with the
 * signal muted, then report the change themselves where there is one.
 */
#include "fw/ui/PopupMenu.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "Internal.h"
#include "fw/Text.h"
#include "fw/Variant.h"

namespace fw::ui {

using namespace detail;

struct PopupMenu::Impl {
  QComboBox* combo = nullptr;
  // While this is not zero, the combo's index signal is ignored.
  int updating = 0;
  PopupMenu* owner = nullptr;
};

PopupMenu::PopupMenu(Window& owner, const std::string& name) : Control(owner, name), impl_(std::make_unique<Impl>()) {
  auto* combo = new QComboBox;
  impl_->combo = combo;
  impl_->owner = this;
  Impl* impl = impl_.get();
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [impl](int index) {
    if (impl->updating || !impl->owner) return;
    PopupMenu* self = impl->owner;
    // Qt may report an index that is already stored; that is no change.
    if (index == self->selected_) return;
    self->selected_ = index;
    Guarded([self] { self->SelectionChanged(); });
  });
  Attach(combo);
}

PopupMenu::~PopupMenu() = default;
// Clears the link back, after which the signal handler returns without touching the control.
void PopupMenu::Detach() {
  if (impl_) impl_->owner = nullptr;
}
QComboBox* PopupMenu::QtComboBox() const { return impl_->combo; }

void PopupMenu::AddRow(const std::string& text) {
  Updating u(impl_->updating);
  rows_.push_back(text);
  impl_->combo->addItem(Q(text));
  impl_->combo->setCurrentIndex(int(selected_));  // Qt selects the first row by itself
  TextChanged();
}

// Asks the current style for the text area of a combo box at the scaled size, leaving out the
// arrow and frame, and checks the rows against it.
bool PopupMenu::TextFits(double scale) const {
  // Every row, since any may be the one shown.
  QComboBox* combo = impl_->combo;
  QStyleOptionComboBox opt;
  opt.initFrom(combo);
  opt.rect = QRect(QPoint(), ScaledBounds(scale).size());
  opt.editable = false;
  opt.frame = combo->hasFrame();
  QSize area = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).size();
  for (const auto& row : rows_)
    if (!TextShowsIn(combo->font(), Q(row), Qt::AlignLeft | Qt::AlignVCenter, area)) return false;
  return true;
}

void PopupMenu::AddRows(const std::vector<std::string>& texts) {
  for (const auto& t : texts) AddRow(t);
}

void PopupMenu::RemoveAllRows() {
  // Remembered before the reset, so that clearing a menu with nothing selected reports no change.
  bool changed = selected_ != -1;
  {
    // The inner block ends the muting before SelectionChanged runs, so a handler that changes the
    // menu again starts from a settled state.
    Updating u(impl_->updating);
    rows_.clear();
    impl_->combo->clear();
    selected_ = -1;
  }
  if (changed) SelectionChanged();
}

std::string PopupMenu::RowTextAt(int64_t index) const {
  if (index < 0 || index >= RowCount())
    throw fw::OutOfBounds("PopupMenu " + Name() + ": row " + fw::Str(index) + " does not exist");
  return rows_[size_t(index)];
}

// -1 clears the selection; below that or past the last row throws. Selecting the current row again
// does nothing and reports nothing.
void PopupMenu::SetSelectedRowIndex(int64_t index) {
  if (index < -1 || index >= RowCount())
    throw fw::OutOfBounds("PopupMenu " + Name() + ": cannot select row " + fw::Str(index));
  if (index == selected_) return;
  {
    Updating u(impl_->updating);
    selected_ = index;
    impl_->combo->setCurrentIndex(int(index));
  }
  SelectionChanged();
}

std::string PopupMenu::SelectedRowText() const { return selected_ >= 0 ? rows_[size_t(selected_)] : std::string(); }

}  // namespace fw::ui
