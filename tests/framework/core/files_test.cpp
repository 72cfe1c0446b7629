/*
 * Checks how files are read, saved and created, on real files in a temporary folder made for each
 * case. A save has to look like one step: the old content or the new, never a part, with links,
 * modes and special files left as they were. The cases therefore compare the content and also what
 * else lies in the folder afterwards, as a temporary file beside the target would show there.
 * Environment variables and the umask belong to the whole process, so scoped objects put them back
 * when a case ends.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "ScopedEnv.h"
#include "fw/Files.h"

TEST(Files, SpecialFoldersFollowXdgAndHome) {
  QTemporaryDir dir;
  std::string home = dir.path().toStdString();
  ScopedEnv homeVar("HOME", home);
  {
    // Without the variable the folder falls back to .config under HOME. The inner scope ends this
    // override before the next one sets a value, which is then taken as it is.
    ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(fw::GetSpecialFolder(fw::SpecialFolder::Preferences).NativePath(), home + "/.config");
    EXPECT_EQ(fw::GetSpecialFolder(fw::SpecialFolder::Applications).NativePath(), home + "/Applications");
  }
  ScopedEnv config("XDG_CONFIG_HOME", home + "/cfg");
  EXPECT_EQ(fw::GetSpecialFolder(fw::SpecialFolder::Preferences).NativePath(), home + "/cfg");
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
    // The file itself stays writable; only its folder is not. The save fails all the same, because
    // replacing a file by a new one changes the folder's entries.
    std::filesystem::permissions(folder.NativePath(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_THROW(fw::WriteAllTextAtomically(file, "third"), fw::IOException);
    // Write permission has to come back before the case ends, or the temporary folder could not be
    // emptied.
    std::filesystem::permissions(folder.NativePath(), std::filesystem::perms::owner_all);
    EXPECT_EQ(fw::ReadAllText(file), "second");
  }
  fw::FolderItem missing = folder.Child("no such folder").Child("x.json");
  EXPECT_THROW(fw::WriteAllTextAtomically(missing, "x"), fw::IOException);
  EXPECT_THROW(fw::ReadAllText(missing), fw::IOException);
  // no temporary file is left behind
  int count = 0;
  // The one entry is "a b.json". The count also shows that the failed write did not create "no
  // such folder".
  for (auto& e : std::filesystem::directory_iterator(folder.NativePath())) (void)e, ++count;
  EXPECT_EQ(count, 1);
}

TEST(Files, CreateFolderAndChildren) {
  QTemporaryDir dir;
  fw::FolderItem f = fw::FolderItem(dir.path().toStdString()).Child("x").Child("y");
  EXPECT_FALSE(f.Exists());
  // Neither "x" nor "y" exists yet, so this one call has to make the parent as well.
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
  // The link's text is relative and counts from the folder that holds the link, not from the
  // working directory of the test.
  std::filesystem::create_symlink("real/Lumarel.json", link.NativePath());
  fw::WriteAllTextAtomically(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link.NativePath()));
  EXPECT_EQ(fw::ReadAllText(real), "new");
}

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FolderNames(const fw::FolderItem& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder.NativePath())) names.push_back(e.path().filename().string());
  // A directory iterator gives names in no fixed order; sorted, they can be compared with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const fw::FolderItem& file) {
  struct stat st;
  EXPECT_EQ(::stat(file.NativePath().c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits.
  return st.st_mode & 07777;
}

class ScopedUmask {
 public:
  // The system has no call that only reads the umask: setting a new one returns the old, which the
  // destructor puts back.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

}  // namespace

// None of these may block or grow memory: each is refused at once with an IOException.
TEST(Files, ReadRefusesWhatIsNotARegularFile) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a folder", [](const std::string& p) { fs::create_directory(p); }},
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to a named pipe",
       [&](const std::string& p) {
         std::string fifo = folder.Child("fifo2").NativePath();
         ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         fs::create_symlink(fifo, p);
       }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"a socket",
       [](const std::string& p) {
         // Binding creates the socket's file, and closing the descriptor does not remove it, so
         // the path still names a socket when it is read.
         int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(s);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fw::FolderItem file = folder.Child("Lumarel.json");
    // remove_all deletes a link itself and does not follow it, so clearing the name for the next
    // case leaves /dev/zero and the pipe behind a link alone.
    fs::remove_all(file.NativePath());
    c.make(file.NativePath());
    // A plain open of a pipe without a writer would wait forever, and /dev/zero never reaches an
    // end. The reader therefore has to judge the kind of file before it reads.
    EXPECT_THROW(fw::ReadAllText(file), fw::IOException);
  }
}

TEST(Files, ReadRefusesAFileOverTheLimit) {
  QTemporaryDir dir;
  fw::FolderItem file = fw::FolderItem(dir.path().toStdString()).Child("Lumarel.json");
  std::ofstream(file.NativePath()) << "0123456789";
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9, where the error
  // number tells a file that is too large from other failures.
  EXPECT_EQ(fw::ReadAllText(file, 10), "0123456789");
  try {
    fw::ReadAllText(file, 9);
    ADD_FAILURE() << "a file over the limit was read";
  } catch (const fw::IOException& e) {
    EXPECT_EQ(e.ErrorNumber(), EFBIG);
  }
  // The default limit, on a file that holds nothing but its size.
  fs::resize_file(file.NativePath(), static_cast<uintmax_t>(fw::kMaxTextFileSize) + 1);
  EXPECT_THROW(fw::ReadAllText(file), fw::IOException);
  // Shrinking keeps the first bytes, so "012" remains and the same file can be read again.
  fs::resize_file(file.NativePath(), 3);
  EXPECT_EQ(fw::ReadAllText(file), "012");
}

// The system reads a path only up to a NUL: such a path must not name the file before it.
TEST(Files, APathHoldingNulNamesNoFile) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem script = folder.Child("script.sh");
  std::ofstream(script.NativePath()) << "#!/bin/sh\n";
  // The explicit length of 6 keeps the NUL and what follows; built from the literal alone, the
  // string would end at once. A system call would see only the path up to "script.sh", which
  // exists, so a check made by the system alone would wrongly succeed.
  fw::FolderItem odd(script.NativePath() + std::string("\0/../x", 6));
  EXPECT_FALSE(odd.Exists());
  EXPECT_FALSE(odd.IsReadable());
  EXPECT_FALSE(fw::FolderItem(folder.NativePath() + std::string("\0x", 2)).IsFolder());
  EXPECT_THROW(fw::ReadAllText(odd), fw::IOException);
  EXPECT_THROW(fw::WriteAllTextAtomically(odd, "x"), fw::IOException);
  EXPECT_THROW(fw::CreateFileAtomically(odd, "x"), fw::IOException);
  // The unchanged text shows that neither of the two writes reached the script through the
  // shortened path.
  EXPECT_EQ(fw::ReadAllText(script), "#!/bin/sh\n");
}

TEST(Files, NewFilesTakeTheUmaskAndAReplacedFileKeepsItsMode) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  // A new file gets 0666 without the bits of the mask: 0666 with 027 taken away is 0640. The mask
  // is part of each file name because a file that already exists would keep its mode and hide the
  // result of the next case.
  struct Case {
    mode_t mask, expected;
  } cases[] = {{077, 0600}, {027, 0640}, {022, 0644}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    ScopedUmask mask(c.mask);
    fw::FolderItem saved = folder.Child("saved" + std::to_string(c.mask) + ".json");
    fw::WriteAllTextAtomically(saved, "new");
    EXPECT_EQ(ModeOf(saved), c.expected);
    fw::FolderItem created = folder.Child("entry" + std::to_string(c.mask) + ".desktop");
    EXPECT_TRUE(fw::CreateFileAtomically(created, "new"));
    EXPECT_EQ(ModeOf(created), c.expected);
  }
  ScopedUmask mask(077);
  fw::FolderItem kept = folder.Child("kept.json");
  std::ofstream(kept.NativePath()) << "old";
  // The mode is set explicitly, as the mask of 077 would have made the file 0600; chmod does not
  // apply the umask. A save that treated the file as new would bring back 0600 instead of 0664.
  fs::permissions(kept.NativePath(), static_cast<fs::perms>(0664));
  fw::WriteAllTextAtomically(kept, "new");
  EXPECT_EQ(ModeOf(kept), 0664u);
  EXPECT_EQ(fw::ReadAllText(kept), "new");
}

TEST(Files, WritingThroughADanglingLinkCreatesTheFileItNames) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  folder.Child("real").CreateFolder();
  fw::FolderItem link = folder.Child("Lumarel.json");
  fs::create_symlink("real/Lumarel.json", link.NativePath());
  fw::WriteAllTextAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link.NativePath()));
  EXPECT_EQ(fw::ReadAllText(folder.Child("real").Child("Lumarel.json")), "new");

  // A chain of links, the last one dangling.
  fw::FolderItem first = folder.Child("first.json");
  fs::create_symlink("second.json", first.NativePath());
  // The chain mixes both forms: the first link is relative, the second absolute. Only the end of
  // the chain may be created, and both links must survive.
  fs::create_symlink(folder.Child("real").Child("third.json").NativePath(), folder.Child("second.json").NativePath());
  fw::WriteAllTextAtomically(first, "chain");
  EXPECT_TRUE(fs::is_symlink(first.NativePath()));
  EXPECT_TRUE(fs::is_symlink(folder.Child("second.json").NativePath()));
  EXPECT_EQ(fw::ReadAllText(folder.Child("real").Child("third.json")), "chain");

  // A link into a folder that does not exist, and a loop: the save fails, the links stay.
  fw::FolderItem nowhere = folder.Child("nowhere.json");
  fs::create_symlink("missing/Lumarel.json", nowhere.NativePath());
  EXPECT_THROW(fw::WriteAllTextAtomically(nowhere, "x"), fw::IOException);
  EXPECT_TRUE(fs::is_symlink(nowhere.NativePath()));
  fw::FolderItem loop = folder.Child("loop.json");
  // The link names itself, so following it never arrives at a file. is_symlink looks at the link
  // without following it, which is why it can still be asked afterwards.
  fs::create_symlink("loop.json", loop.NativePath());
  EXPECT_THROW(fw::WriteAllTextAtomically(loop, "x"), fw::IOException);
  EXPECT_TRUE(fs::is_symlink(loop.NativePath()));
}

// A save replaces only a regular file: a named pipe, a device or a folder that the path leads
// to (directly or through a link) stays as it is and the save fails.
TEST(Files, AtomicWriteNeverReplacesWhatIsNotARegularFile) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem fifo = folder.Child("pipe");
  ASSERT_EQ(::mkfifo(fifo.NativePath().c_str(), 0600), 0);
  fw::FolderItem toFifo = folder.Child("to-pipe.json");
  fs::create_symlink("pipe", toFifo.NativePath());
  // A socket stands for a device here: a test must never risk a real one.
  fw::FolderItem socketFile = folder.Child("socket");
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketFile.NativePath().c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(s);
  fw::FolderItem toSocket = folder.Child("to-socket.json");
  fs::create_symlink("socket", toSocket.NativePath());
  fw::FolderItem sub = folder.Child("sub");
  sub.CreateFolder();
  // The pipe is tried directly and through a link, the socket through a link only, and the folder
  // directly.
  for (const fw::FolderItem& target : {fifo, toFifo, toSocket, sub}) {
    SCOPED_TRACE(target.NativePath());
    EXPECT_THROW(fw::WriteAllTextAtomically(target, "x"), fw::IOException);
  }
  EXPECT_TRUE(fs::is_fifo(fifo.NativePath()));
  EXPECT_TRUE(fs::is_symlink(toFifo.NativePath()));
  EXPECT_TRUE(fs::is_socket(socketFile.NativePath()));
  EXPECT_TRUE(fs::is_symlink(toSocket.NativePath()));
  EXPECT_TRUE(fs::is_directory(sub.NativePath()));
  // Nothing is left beside them.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.NativePath())) ++entries;
  // The five are the pipe, the socket, the folder and the two links; a sixth would be a temporary
  // file left by a refused save.
  EXPECT_EQ(entries, 5);
}

TEST(Files, StrayTemporaryFilesAreRemovedAtTheNextWrite) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  // Only the target's name between dots followed by exactly six letters or digits counts as a
  // stray. The first two match and go. "toolong" has seven characters, "ab-123" has a hyphen and
  // the fourth belongs to another file, so these three stay.
  for (const char* name : {".Lumarel.json.AbC123", ".Lumarel.json.zz9ZZ9", ".Lumarel.json.toolong",
                           ".Other.json.AbC123", ".Lumarel.json.ab-123"})
    std::ofstream(folder.Child(name).NativePath()) << "partial";
  // One that another writer is still working on: it holds a lock on it.
  std::string busy = folder.Child(".Lumarel.json.Busy42").NativePath();
  std::ofstream(busy) << "partial";
  int held = ::open(busy.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // A flock lock belongs to the opened file, not to the process. A writer that opens the same path
  // again meets this lock even though the test holds it itself, so one process is enough. It must
  // be held until the save is over.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  fw::WriteAllTextAtomically(folder.Child("Lumarel.json"), "saved");
  ::close(held);
  EXPECT_EQ(FolderNames(folder),
            (std::vector<std::string>{".Lumarel.json.Busy42", ".Lumarel.json.ab-123", ".Lumarel.json.toolong",
                                      ".Other.json.AbC123", "Lumarel.json"}));
}

// Saves killed at random moments leave the file old or new and whole; the next save leaves
// nothing else in the folder.
TEST(Files, KilledWritesLeaveNothingBehindAfterTheNextWrite) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem file = folder.Child("Lumarel.json");
  // Eight megabytes make a write last long enough for a kill to have a chance of landing in the
  // middle of it.
  const std::string big(8 * 1024 * 1024, 'x');
  fw::WriteAllTextAtomically(file, "old");
  for (int round = 0; round < 4; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child stays in this loop until it is killed, so it does not go on into the rest of the
    // test as a second copy of it.
    if (child == 0) {
      for (;;) fw::WriteAllTextAtomically(file, big);
    }
    // The rounds wait 5, 12, 19 and 26 ms, so that the kills fall at different points of the
    // writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so no writer is left while the file is read. From the first
    // completed write on the text is the big one, also in later rounds; "old" is possible only
    // before that.
    std::string text = fw::ReadAllText(file);
    EXPECT_TRUE(text == "old" || text == big) << text.size();
  }
  // The locks of the killed writers ended with their processes, so nothing protects their
  // temporary files any more and this save can clear them all.
  fw::WriteAllTextAtomically(file, "last");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"Lumarel.json"});
  EXPECT_EQ(fw::ReadAllText(file), "last");
}

TEST(Files, CreateNeverReplacesAndLeavesNothingWhenTheNameIsTaken) {
  QTemporaryDir dir;
  fw::FolderItem folder(dir.path().toStdString());
  fw::FolderItem entry = folder.Child("i-app.desktop");
  EXPECT_TRUE(fw::CreateFileAtomically(entry, "first", ".lumarel-entry."));
  // A taken name is an expected outcome and gives false; a folder that does not exist, as at the
  // end of this case, is an error and throws.
  EXPECT_FALSE(fw::CreateFileAtomically(entry, "second", ".lumarel-entry."));
  EXPECT_EQ(fw::ReadAllText(entry), "first");
  // A dangling link holds the name too.
  fs::create_symlink("gone.desktop", folder.Child("j-app.desktop").NativePath());
  EXPECT_FALSE(fw::CreateFileAtomically(folder.Child("j-app.desktop"), "x", ".lumarel-entry."));
  // Had the create followed the link, it would have made this file.
  EXPECT_FALSE(fs::exists(folder.Child("gone.desktop").NativePath()));
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"i-app.desktop", "j-app.desktop"}));
  EXPECT_THROW(fw::CreateFileAtomically(folder.Child("missing").Child("x.desktop"), "x"), fw::IOException);
}
