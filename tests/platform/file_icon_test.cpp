// File icons on Linux: an existing file gets a picture at the size asked for; a path that
// names nothing gets none; a desktop entry shows its application's icon.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <fstream>

#include "platform/FileIcon.h"
#include "platform/Service.h"

namespace {

TEST(LinuxFileIcon, ExistingFilesHaveAnIconOfTheAskedSizeMissingOnesNone) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem script = folder.Child("start.sh");
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before its icon is asked for.
  std::ofstream(script.NativePath()) << "#!/bin/sh\n";

  auto service = platform::CreateLinux<platform::FileIcon>();
  fw::ui::Picture icon = service->IconForFile(script, 16);
  ASSERT_FALSE(icon.IsNull());
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(icon.Height(), 16);
  // A folder counts as an existing file here and gets a picture too.
  EXPECT_FALSE(service->IconForFile(folder, 32).IsNull());

  EXPECT_TRUE(service->IconForFile(folder.Child("missing.app"), 16).IsNull());
  // An item that holds no path is treated like a path that names nothing: a null picture.
  EXPECT_TRUE(service->IconForFile(fw::FolderItem(), 16).IsNull());
}

TEST(LinuxFileIcon, ADesktopEntryShowsItsApplicationsIconElseTheGenericOne) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem picture = folder.Child("red.png");
  QImage red(32, 32, QImage::Format_RGB32);
  // One opaque colour throughout, so scaling from 32 to 16 pixels cannot alter the pixel checked
  // below.
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(picture.NativePath())));
  fw::FolderItem own = folder.Child("own.desktop");
  // Icon= holds the full path of the picture, so the result does not depend on the icon theme
  // installed.
  std::ofstream(own.NativePath()) << "[Desktop Entry]\nType=Application\nName=Own\nExec=sh\nIcon="
                                  << picture.NativePath() << "\n";
  fw::FolderItem unknown = folder.Child("unknown.desktop");
  std::ofstream(unknown.NativePath()) << "[Desktop Entry]\nType=Application\nName=U\nExec=sh\nIcon=no-such-icon-xyz\n";

  auto service = platform::CreateLinux<platform::FileIcon>();
  fw::ui::Picture icon = service->IconForFile(own, 16);
  ASSERT_FALSE(icon.IsNull());
  // The centre of the 16 by 16 picture. Pure red there shows that the entry's own image was used;
  // a check for a non-null picture would also pass with a generic icon.
  EXPECT_EQ(icon.ToQPixmap(16, 16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
  // An icon name that cannot be resolved still yields a picture, unlike a missing file.
  EXPECT_FALSE(service->IconForFile(unknown, 16).IsNull());
}

}  // namespace
