#include "fw/ui/SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

struct SegmentedControl::Impl {
  QWidget* box = nullptr;
  QHBoxLayout* layout = nullptr;
  QButtonGroup* group = nullptr;
  SegmentedControl* owner = nullptr;
};

SegmentedControl::SegmentedControl(Window& owner, const std::string& name)
    : Control(owner, name), impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->box = new QWidget;
  impl_->layout = new QHBoxLayout(impl_->box);
  impl_->layout->setContentsMargins(0, 0, 0, 0);
  impl_->layout->setSpacing(0);
  impl_->group = new QButtonGroup(impl_->box);
  impl_->group->setExclusive(true);
  Impl* impl = impl_.get();
  QObject::connect(impl_->group, &QButtonGroup::idClicked, impl_->box, [impl](int id) {
    SegmentedControl* self = impl->owner;
    if (!self || self->updating_) return;
    Guarded([self, id] {
      self->selected_ = id;
      self->Action(id);
    });
  });
  Attach(impl_->box);
}

SegmentedControl::~SegmentedControl() = default;

void SegmentedControl::Detach() { impl_->owner = nullptr; }

void SegmentedControl::AddSegment(const std::string& title, int64_t width) {
  segments_.push_back({title, width});
  auto* b = new QPushButton(Q(title));
  b->setCheckable(true);
  b->setAutoDefault(false);
  b->setFixedWidth(static_cast<int>(width));
  b->setFocusPolicy(Qt::TabFocus);
  impl_->group->addButton(b, static_cast<int>(segments_.size() - 1));
  impl_->layout->addWidget(b);
  // The box only holds the segments: in the focus order it stands for them, as one stop each.
  if (!impl_->box->focusProxy()) impl_->box->setFocusProxy(b);
  Mirror();
}

std::string SegmentedControl::SegmentTitle(int64_t index) const {
  return index >= 0 && index < SegmentCount() ? segments_[index].title : std::string();
}

int64_t SegmentedControl::SegmentWidth(int64_t index) const {
  return index >= 0 && index < SegmentCount() ? segments_[index].width : 0;
}

void SegmentedControl::SetSelectedSegmentIndex(int64_t index) {
  selected_ = index >= 0 && index < SegmentCount() ? index : -1;
  Mirror();
}

void SegmentedControl::SizeToFit() {
  int64_t w = 0;
  for (const auto& s : segments_) w += s.width;
  SetWidth(w);
}

void SegmentedControl::Press(int64_t index) {
  SetSelectedSegmentIndex(index);
  Action(index);
}

void SegmentedControl::Mirror() {
  Updating u(updating_);
  impl_->group->setExclusive(false);
  for (auto* b : impl_->group->buttons()) b->setChecked(impl_->group->id(b) == selected_);
  impl_->group->setExclusive(true);
}

}  // namespace fw::ui
