#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fw/Files.h"

TEST(Files, SpecialFoldersFollowXdgAndHome) {
  QTemporaryDir dir;
  std::string home = dir.path().toStdString();
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(fw::GetSpecialFolder(fw::SpecialFolder::Preferences).NativePath(), home + "/.config");
  EXPECT_EQ(fw::GetSpecialFolder(fw::SpecialFolder::Applications).NativePath(), home + "/Applications");
  setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
  EXPECT_EQ(fw::GetSpecialFolder(fw::SpecialFolder::Preferences).NativePath(), home + "/cfg");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", oldHome.c_str(), 1);
}

TEST(Files, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem file = folder.Child("a b.json");
  fw::WriteAllTextAtomically(file, "first");
  EXPECT_EQ(fw::ReadAllText(file), "first");
  fw::WriteAllTextAtomically(file, "second");
  EXPECT_EQ(fw::ReadAllText(file), "second");
  EXPECT_EQ(file.Parent().NativePath(), folder.NativePath());

  if (geteuid() != 0) {  // root ignores folder permissions
    std::filesystem::permissions(folder.NativePath(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(fw::WriteAllTextAtomically(file, "third"), fw::IOException);
    std::filesystem::permissions(folder.NativePath(), std::filesystem::perms::owner_all);
    EXPECT_EQ(fw::ReadAllText(file), "second");
  }
  fw::FolderItem missing = folder.Child("no such folder").Child("x.json");
  EXPECT_THROW(fw::WriteAllTextAtomically(missing, "x"), fw::IOException);
  EXPECT_THROW(fw::ReadAllText(missing), fw::IOException);
  // no temporary file is left behind
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(folder.NativePath())) (void)e, ++count;
  EXPECT_EQ(count, 1);
}

TEST(Files, CreateFolderAndChildren) {
  QTemporaryDir dir;
  fw::FolderItem f = fw::FolderItem(dir.path().toStdString()).Child("x").Child("y");
  EXPECT_FALSE(f.Exists());
  f.CreateFolder();
  EXPECT_TRUE(f.IsFolder());
  EXPECT_EQ(f.Name(), "y");
}

TEST(Files, AtomicWriteThroughALinkReplacesTheFileItLeadsTo) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  folder.Child("real").CreateFolder();
  fw::FolderItem real = folder.Child("real").Child("Lumarel.json");
  fw::WriteAllTextAtomically(real, "old");
  fw::FolderItem link = folder.Child("Lumarel.json");
  std::filesystem::create_symlink("real/Lumarel.json", link.NativePath());
  fw::WriteAllTextAtomically(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link.NativePath()));
  EXPECT_EQ(fw::ReadAllText(real), "new");
}
