// File icons on Linux: an existing file gets a picture at the size asked for; a path that
// names nothing gets none.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "platform/FileIcon.h"
#include "platform/Service.h"

namespace {

TEST(LinuxFileIcon, ExistingFilesHaveAnIconOfTheAskedSizeMissingOnesNone) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem script = folder.Child("start.sh");
  std::ofstream(script.NativePath()) << "#!/bin/sh\n";

  auto service = platform::CreateLinux<platform::FileIcon>();
  fw::ui::Picture icon = service->IconForFile(script, 16);
  ASSERT_FALSE(icon.IsNull());
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(icon.Height(), 16);
  EXPECT_FALSE(service->IconForFile(folder, 32).IsNull());

  EXPECT_TRUE(service->IconForFile(folder.Child("missing.app"), 16).IsNull());
  EXPECT_TRUE(service->IconForFile(fw::FolderItem(), 16).IsNull());
}

}  // namespace
