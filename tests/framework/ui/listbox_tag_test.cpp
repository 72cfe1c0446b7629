// A list box paints a cell again when its tag changes, since painting hooks may draw by
// the tag.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTableView>

#include "TestSupport.h"
#include "fw/ui/ListBox.h"

namespace {

TEST(ListBoxTag, ChangingACellTagRepaintsThatCell) {
  fwtest::RecordingApp app;
  auto window = std::make_shared<fwtest::PlainWindow>();
  auto* lb = window->AddControl<fw::ui::ListBox>("List");
  lb->SetColumnCount(2);
  lb->AddRow("Maison");
  QSignalSpy changed(lb->QtTable()->model(), SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)));
  lb->SetCellTagAt(0, 1, int64_t{2});
  lb->ClearCellTagAt(0, 1);
  ASSERT_EQ(changed.count(), 2);
  for (const auto& signal : changed) {
    auto index = signal.at(0).value<QModelIndex>();
    EXPECT_EQ(index.row(), 0);
    EXPECT_EQ(index.column(), 1);
  }
  EXPECT_FALSE(lb->HasCellTagAt(0, 1));
}

}  // namespace
