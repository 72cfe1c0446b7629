#pragma once
// SegmentedControl: a row of segments of which one at a time is selected.
// Segments are appended with their title and width in points; SizeToFit makes the control
// exactly as wide as its segments. Selecting by code raises nothing; a click by the user
// selects the segment and raises Action inside the guard. Press(index) does what a click does
// (the handler's exception reaches the caller).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fw/ui/Control.h"
#include "fw/ui/Event.h"

namespace fw::ui {

class SegmentedControl : public Control {
 public:
  SegmentedControl(Window& owner, const std::string& name);
  ~SegmentedControl() override;

  void AddSegment(const std::string& title, int64_t width);
  int64_t SegmentCount() const { return static_cast<int64_t>(segments_.size()); }
  // "" for an index out of range.
  std::string SegmentTitle(int64_t index) const;
  int64_t SegmentWidth(int64_t index) const;
  // -1 when none is selected.
  int64_t SelectedSegmentIndex() const { return selected_; }
  // Out of range (or -1) selects none.
  void SetSelectedSegmentIndex(int64_t index);
  // Width: the sum of the segments' widths.
  void SizeToFit();
  // Selects the segment and raises Action, as a click does.
  void Press(int64_t index);

  Event<void(int64_t index)> Action;

 protected:
  void Detach() override;

 private:
  struct Segment {
    std::string title;
    int64_t width;
  };
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Segment> segments_;
  int64_t selected_ = -1;
  int updating_ = 0;
  void Mirror();
};

}  // namespace fw::ui
