// The real open-file dialog (the Qt presenter's), driven as a user would: an application
// bundle (a folder Name.app) is chosen like a file, other folders are opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "ScopedEnv.h"
#include "TestSupport.h"
#include "fw/ui/Dialogs.h"

namespace {

// Runs `step` on the open-file dialog once it is shown (polling the event loop), for as long as
// the object lives. A dialog still open after five seconds is a failure, not a hang.
class WhenTheDialogShows {
 public:
  explicit WhenTheDialogShows(std::function<void(QFileDialog&)> step) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this, step] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog || !dialog->isVisible() || dialog->objectName() != "fw.OpenFileDialog") continue;
        poll_.stop();
        step(*dialog);
        return;
      }
    });
    poll_.start();
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
          ADD_FAILURE() << "the dialog was still open";
          dialog->reject();
        }
    });
    guard_.start(5000);
  }

 private:
  QTimer poll_;
  QTimer guard_;
};

// The index of `path` in the dialog's file list, once the list shows it (its folder is read in
// the background); invalid when it never does.
QModelIndex ShownEntry(QFileDialog& d, const QString& path) {
  auto* view = d.findChild<QListView*>("listView");
  auto* model = d.findChild<QFileSystemModel*>();
  if (!view || !model) {
    ADD_FAILURE() << "the dialog has no file list";
    return {};
  }
  for (int i = 0; i < 200; ++i) {
    if (!view->visualRect(model->index(path)).isEmpty()) return model->index(path);
    QTest::qWait(10);
  }
  ADD_FAILURE() << "the list never showed " << path.toStdString();
  return {};
}

// Activates (double-clicks) the entry of `path` in the dialog's file list, once the list shows it.
void DoubleClickEntry(QFileDialog& d, const QString& path) {
  QModelIndex entry = ShownEntry(d, path);
  ASSERT_TRUE(entry.isValid());
  // What the list does on a double click (a synthetic double click does not reach it on
  // the offscreen platform): it activates the entry.
  QMetaObject::invokeMethod(d.findChild<QListView*>("listView"), "activated", Q_ARG(QModelIndex, entry));
}

class OpenFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path();
    QDir(root).mkpath("Tool.app");
    QDir(root).mkpath("Scripts");
    QFile f(root + "/Scripts/run it.sh");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    dialog.promptText = "Select an application or script...";
    dialog.actionButtonCaption = "Add";
    dialog.cancelButtonCaption = "Cancel";
    dialog.initialFolder = fw::FolderItem(root.toStdString());
    dialog.filter = {fw::ui::FileType("Applications et Scripts", "app;sh;scpt")};
  }
  std::optional<fw::FolderItem> Show() { return fw::ui::QtPresenter().ShowOpenFileDialog(dialog); }

  fwtest::RecordingApp app;
  QTemporaryDir dir;
  QString root;
  fw::ui::OpenFileDialog dialog;
};

TEST_F(OpenFileDialogTest, AnApplicationBundleIsChosenLikeAFile) {
  WhenTheDialogShows shows([this](QFileDialog& d) {
    d.selectFile(root + "/Tool.app");
    static_cast<QDialog&>(d).accept();
  });
  std::optional<fw::FolderItem> chosen = Show();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->NativePath(), (root + "/Tool.app").toStdString());
}

TEST_F(OpenFileDialogTest, DoubleClickingABundleChoosesIt) {
  WhenTheDialogShows shows([this](QFileDialog& d) { DoubleClickEntry(d, root + "/Tool.app"); });
  std::optional<fw::FolderItem> chosen = Show();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->NativePath(), (root + "/Tool.app").toStdString());
}

TEST_F(OpenFileDialogTest, AnOrdinaryFolderOpensAndAScriptInItIsChosen) {
  WhenTheDialogShows shows([this](QFileDialog& d) {
    ASSERT_TRUE(ShownEntry(d, root + "/Scripts").isValid());
    d.selectFile(root + "/Scripts");
    static_cast<QDialog&>(d).accept();  // opens the folder
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.directory().absolutePath(), root + "/Scripts");
    ASSERT_TRUE(ShownEntry(d, root + "/Scripts/run it.sh").isValid());
    d.selectFile(root + "/Scripts/run it.sh");
    static_cast<QDialog&>(d).accept();
  });
  std::optional<fw::FolderItem> chosen = Show();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->NativePath(), (root + "/Scripts/run it.sh").toStdString());
}

TEST_F(OpenFileDialogTest, CancelChoosesNothing) {
  WhenTheDialogShows shows([](QFileDialog& d) { d.reject(); });
  EXPECT_FALSE(Show().has_value());
}

}  // namespace

namespace {

// Where the dialog starts when it is given no folder, or one that does not exist: the home
// folder, whatever the working directory.
class OpenFileDialogStartTest : public ::testing::TestWithParam<bool> {
 protected:
  fwtest::RecordingApp app;
};

TEST_P(OpenFileDialogStartTest, StartsInTheHomeFolderWithoutAUsableFolder) {
  QTemporaryDir home;
  ScopedEnv homeVar("HOME", home.path().toStdString());
  fw::ui::OpenFileDialog dialog;
  if (GetParam()) dialog.initialFolder = fw::FolderItem(home.path().toStdString() + "/missing");
  QString started;
  WhenTheDialogShows shows([&started](QFileDialog& d) {
    started = d.directory().absolutePath();
    d.reject();
  });
  fw::ui::QtPresenter().ShowOpenFileDialog(dialog);
  EXPECT_EQ(started, QDir(home.path()).absolutePath());
}

INSTANTIATE_TEST_SUITE_P(Folders, OpenFileDialogStartTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MissingFolder" : "NoFolder"; });

}  // namespace
