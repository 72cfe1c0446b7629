/*
 * Shows a row of push buttons of which at most one is checked. A click goes from the button group
 * to the stored selection and then to Action; a selection made in code is stored and copied to the
 * buttons by Mirror, without calling Action. The position of a segment in the list serves as its
 * button id, so the two must stay in step.
 */
#include "fw/ui/SegmentedControl.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QWidget>
#include <cmath>
#include <vector>

#include "Internal.h"

namespace fw::ui {

using namespace detail;

namespace {

// The row of segments. The segments share the box's width in the proportions of their given
// widths, so that a layout scaled up or down (Window::LayoutScale) shows every segment whole,
// the last one's right edge included, at the box's right edge.
class SegmentBox : public QWidget {
 public:
  void Add(QPushButton* button, int64_t width) {
    button->setParent(this);
    button->show();
    segments_.push_back({button, width});
    Place();
  }

 private:
  struct Segment {
    QPushButton* button;
    int64_t width;  // as given
  };
  std::vector<Segment> segments_;

  // Rounds the edges, not the widths, so that neighbours meet without gaps. Three segments of
  // width 50 in a box 100 wide get edges 0, 33, 67 and 100, and so widths 33, 34 and 33.
  void Place() {
    int64_t total = 0;
    for (const Segment& s : segments_) total += s.width;
    // Guards the division below when there are no segments or their widths add up to nothing.
    if (total <= 0) return;
    auto at = [&](int64_t points) { return int(std::lround(double(points) * width() / double(total))); };
    int64_t before = 0;
    for (const Segment& s : segments_) {
      const int left = at(before), right = at(before + s.width);
      s.button->setGeometry(left, 0, right - left, height());
      before += s.width;
    }
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Place();
  }
};

}  // namespace

struct SegmentedControl::Impl {
  SegmentBox* box = nullptr;
  QButtonGroup* group = nullptr;
  SegmentedControl* owner = nullptr;
};

SegmentedControl::SegmentedControl(Window& owner, const std::string& name)
    : Control(owner, name), impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->box = new SegmentBox;
  // The box is the group's parent, so Qt deletes them together.
  impl_->group = new QButtonGroup(impl_->box);
  impl_->group->setExclusive(true);
  Impl* impl = impl_.get();
  // idClicked is sent for clicks, not when code calls setChecked. The selection is stored first,
  // so Action already sees the new one.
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

// From here on a click finds no owner and is dropped.
void SegmentedControl::Detach() { impl_->owner = nullptr; }

void SegmentedControl::AddSegment(const std::string& title, int64_t width) {
  segments_.push_back({title, width});
  auto* b = new QPushButton(Q(title));
  b->setCheckable(true);
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::TabFocus);
  // The id is given explicitly: the first segment gets 0, matching its index after the push_back
  // above.
  impl_->group->addButton(b, static_cast<int>(segments_.size() - 1));
  impl_->box->Add(b, width);
  // The box only holds the segments: in the focus order it stands for them, as one stop each.
  if (!impl_->box->focusProxy()) impl_->box->setFocusProxy(b);
  // Gives the new button its checked state from the stored selection.
  Mirror();
}

std::string SegmentedControl::SegmentTitle(int64_t index) const {
  return index >= 0 && index < SegmentCount() ? segments_[index].title : std::string();
}

int64_t SegmentedControl::SegmentWidth(int64_t index) const {
  return index >= 0 && index < SegmentCount() ? segments_[index].width : 0;
}

// An index outside the list clears the selection instead of throwing.
void SegmentedControl::SetSelectedSegmentIndex(int64_t index) {
  selected_ = index >= 0 && index < SegmentCount() ? index : -1;
  Mirror();
}

// Uses the widths as given, not the buttons' current sizes, so earlier scaling has no effect on
// the result.
void SegmentedControl::SizeToFit() {
  int64_t w = 0;
  for (const auto& s : segments_) w += s.width;
  SetWidth(w);
}

// Does in code what a click does: selects, then calls Action.
void SegmentedControl::Press(int64_t index) {
  SetSelectedSegmentIndex(index);
  Action(index);
}

void SegmentedControl::Mirror() {
  Updating u(updating_);
  // An exclusive group won't let its checked button be unchecked, so the rule is lifted while the
  // states are copied. That is how a selection of -1 can leave all the buttons unchecked.
  impl_->group->setExclusive(false);
  for (auto* b : impl_->group->buttons()) b->setChecked(impl_->group->id(b) == selected_);
  impl_->group->setExclusive(true);
}

}  // namespace fw::ui
