// A normal day in the main window, with the mouse and the keyboard only: a set is added and
// renamed, two scripts are dropped on it from a file manager, a delay is typed in place,
// the hide box ticked, an item moved with Alt held, one removed, another set removed after
// its confirmation, and Save writes exactly that.
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

#include "EditorTestSupport.h"

using namespace editortest;

namespace {

class NormalDay : public EditorTest {
 protected:
  static void Wait() { QTest::qWait(QApplication::doubleClickInterval() + 20); }
  static void ClickWidget(fw::ui::Control& c) {
    QTest::mouseClick(c.QtWidget(), Qt::LeftButton, Qt::NoModifier, c.QtWidget()->rect().center());
    Wait();
  }
  // Types a text into the open in-place editor of a list and commits it with Return.
  static void TypeAndReturn(fw::ui::ListBox& lb, const QString& text) {
    auto* editor = qobject_cast<QLineEdit*>(lb.ActiveEditor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  // The files as a file manager drags them: a text/uri-list dropped on the list.
  static void DropFromFileManager(fw::ui::ListBox& lb, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    ASSERT_TRUE(mime.hasFormat("text/uri-list"));
    QWidget* vp = Viewport(lb);
    QPoint at = vp->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    ASSERT_TRUE(drop.isAccepted());
  }
};

TEST_F(NormalDay, EveryEditByHandThenSave) {
  auto w = OpenWindow();
  auto& sets = *w->lb_Sets();
  auto& items = *w->ListBox1();

  // A set, added with "+" and renamed in place with Return.
  ClickWidget(*w->btn_AddNewLoginSet());
  ASSERT_EQ(SetNames(*w), (std::vector<std::string>{"Jeu 0"}));
  sets.QtTable()->setFocus();
  QTest::keyClick(sets.QtTable(), Qt::Key_Return);
  TypeAndReturn(sets, "Matin");
  ASSERT_EQ(SetNames(*w), (std::vector<std::string>{"Matin"}));
  // Its trigger, as the trigger menu stores it; the icon shows in column 1.
  GiveTrigger(*w, 0, 1);
  w->CheckAndActivateListBox1();
  ASSERT_TRUE(items.Enabled());

  // Three scripts dropped from a file manager, two at once, one after.
  std::string first = MakeFile("Mes Scripts/réveil.sh");
  std::string second = MakeFile("Mes Scripts/café.sh");
  std::string third = MakeFile("Mes Scripts/radio.scpt");
  DropFromFileManager(
      items, {QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second))});
  DropFromFileManager(items, {QUrl::fromLocalFile(QString::fromStdString(third))});
  ASSERT_EQ(ItemNames(*w), (std::vector<std::string>{"réveil.sh", "café.sh", "radio.scpt"}));

  // A delay typed in place: a press selects the row, a second press on the cell edits it.
  Click(items, 1, 0);
  Click(items, 1, 2);
  // The edit starts when the double-click time has passed: a loaded machine may start it late.
  ASSERT_TRUE(QTest::qWaitFor([&] { return items.IsEditing(); }, 5000));
  TypeAndReturn(items, "5");
  EXPECT_EQ(items.CellTextAt(1, 2), "5");

  // The hide box of café.sh ticked.
  QTableView* t = items.QtTable();
  QRect box = t->visualRect(t->model()->index(1, 3));
  for (int dx = 2; dx < 30 && !items.CellCheckBoxValueAt(1, 3); dx += 3) {
    QTest::mouseClick(Viewport(items), Qt::LeftButton, Qt::NoModifier, QPoint(box.left() + dx, box.center().y()));
    Wait();
  }
  ASSERT_TRUE(items.CellCheckBoxValueAt(1, 3));

  // café.sh moved to the top with Alt held.
  QTest::keyPress(t, Qt::Key_Alt, Qt::AltModifier);
  QTest::mousePress(Viewport(items), Qt::LeftButton, Qt::AltModifier, CellCentre(items, 1, 0));
  QTest::mouseEvent(QTest::MouseMove, Viewport(items), Qt::NoButton, Qt::AltModifier, CellCentre(items, 0, 0));
  QTest::mouseRelease(Viewport(items), Qt::LeftButton, Qt::AltModifier, CellCentre(items, 0, 0));
  QTest::keyRelease(t, Qt::Key_Alt, Qt::NoModifier);
  Wait();
  ASSERT_EQ(ItemNames(*w), (std::vector<std::string>{"café.sh", "réveil.sh", "radio.scpt"}));

  // radio.scpt removed with "—".
  Click(items, 2, 0);
  ClickWidget(*w->BevelButton2());
  ASSERT_EQ(ItemNames(*w), (std::vector<std::string>{"café.sh", "réveil.sh"}));

  // A second set, removed after its confirmation.
  ClickWidget(*w->btn_AddNewLoginSet());
  ASSERT_EQ(SetNames(*w), (std::vector<std::string>{"Matin", "Jeu 0"}));
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "supprimer l'ensemble \"Jeu 0\" ?");
  ClickWidget(*w->btn_RmvLoginSet());
  ASSERT_TRUE(dialogs.Verify());
  ASSERT_EQ(SetNames(*w), (std::vector<std::string>{"Matin"}));
  EXPECT_EQ(sets.SelectedRowIndex(), 0);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"café.sh", "réveil.sh"}));

  // Save.
  ASSERT_TRUE(w->Btn_SaveItems()->Enabled());
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  ClickWidget(*w->Btn_SaveItems());
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_TRUE(app.SavedChange);
  const std::string folder = fw::ReplaceAll(fw::FolderItem(first).Parent().NativePath(), " ", "\\\\ ");
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()),
            "{\n"
            "  \"loginSets\": {\n"
            "    \"Matin\": {\n"
            "      \"triggerIndex\": 1,\n"
            "      \"items\": [\n"
            "        {\n"
            "          \"name\": \"café.sh\",\n"
            "          \"path\": \"" +
                folder +
                "/café.sh\",\n"
                "          \"type\": \"Script Shell\",\n"
                "          \"delay\": 5,\n"
                "          \"hideWindow\": true\n"
                "        },\n"
                "        {\n"
                "          \"name\": \"réveil.sh\",\n"
                "          \"path\": \"" +
                folder +
                "/réveil.sh\",\n"
                "          \"type\": \"Script Shell\",\n"
                "          \"delay\": 0,\n"
                "          \"hideWindow\": false\n"
                "        }\n"
                "      ]\n"
                "    }\n"
                "  }\n"
                "}\n");
}

}  // namespace
