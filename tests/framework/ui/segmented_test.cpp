#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "TestSupport.h"
#include "fw/ui/SegmentedControl.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

class SegWindow : public fwtest::PlainWindow {
 public:
  SegWindow() {
    seg = AddControl<SegmentedControl>("SegmentedControl1");
    seg->SetBounds(20, 20, 377, 24);
    for (const char* t : {"Standard", "Satellite", "Hybrid"}) seg->AddSegment(t, 125);
    seg->SizeToFit();
  }
  SegmentedControl* seg;
};

TEST(SegmentedControlTest, SegmentsSelectionByCodeAndByTheUser) {
  fwtest::RecordingApp app;
  auto w = Window::Create<SegWindow>();
  SegmentedControl* seg = w->seg;
  std::vector<int64_t> actions;
  seg->Action = [&](int64_t i) { actions.push_back(i); };
  EXPECT_EQ(seg->Width(), 375);
  EXPECT_EQ(seg->SegmentCount(), 3);
  EXPECT_EQ(seg->SegmentTitle(2), "Hybrid");
  EXPECT_EQ(seg->SegmentTitle(3), "");
  EXPECT_EQ(seg->SelectedSegmentIndex(), -1);

  // By code: selected, mirrored, no event.
  seg->SetSelectedSegmentIndex(0);
  EXPECT_EQ(seg->SelectedSegmentIndex(), 0);
  auto buttons = seg->QtWidget()->findChildren<QAbstractButton*>();
  ASSERT_EQ(buttons.size(), 3);
  EXPECT_TRUE(buttons[0]->isChecked());
  EXPECT_TRUE(actions.empty());

  // By the user: one at a time, Action with the index.
  w->Show();
  fwtest::Pump();
  QTest::mouseClick(buttons[2], Qt::LeftButton);
  EXPECT_EQ(seg->SelectedSegmentIndex(), 2);
  EXPECT_FALSE(buttons[0]->isChecked());
  EXPECT_TRUE(buttons[2]->isChecked());
  seg->Press(1);
  EXPECT_EQ(actions, (std::vector<int64_t>{2, 1}));
  EXPECT_TRUE(buttons[1]->isChecked());

  // A failing handler: by code it reaches the caller, by the user the application.
  seg->Action = [](int64_t) { throw std::runtime_error("boom"); };
  EXPECT_THROW(seg->Press(0), std::runtime_error);
  QTest::mouseClick(buttons[2], Qt::LeftButton);
  EXPECT_EQ(app.unhandled, std::vector<std::string>{"boom"});
  w->Close();
}

TEST(SegmentedControlTest, TheSegmentsFillTheControlAtEveryWidthTheLastOneWhole) {
  // The layout scaled down to the screen (or up for the texts) makes the control narrower
  // or wider than its segments' given widths: they share its width, and the last segment's
  // right edge is painted inside the control, as its first segment's left edge is.
  fwtest::RecordingApp app;
  auto w = Window::Create<SegWindow>();
  w->Show();
  fwtest::Pump();
  QWidget* box = w->seg->QtWidget();
  auto buttons = box->findChildren<QAbstractButton*>();
  ASSERT_EQ(buttons.size(), 3);
  for (int width : {375, 342, 301, 520}) {
    SCOPED_TRACE(width);
    w->seg->SetWidth(width);
    fwtest::Pump();
    ASSERT_EQ(box->width(), width);
    EXPECT_EQ(buttons[0]->geometry().left(), 0);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(buttons[i]->geometry().left(), buttons[i - 1]->geometry().right() + 1);
    EXPECT_EQ(buttons[2]->geometry().right(), width - 1);
    EXPECT_LE(std::abs(buttons[0]->width() - buttons[2]->width()), 1) << "equal segments stay equal";
    QImage img = box->grab().toImage();
    const int middle = img.height() / 2;
    EXPECT_EQ(img.pixelColor(img.width() - 1, middle), img.pixelColor(0, middle)) << "the last segment's right edge";
  }
  w->Close();
}

}  // namespace
