// Reading the configuration ahead: what the opening takes from a read made while the
// program started, and when it reads the file again instead.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "StoreTestSupport.h"
#include "store/ConfigurationFile.h"
#include "store/ConfigurationReadAhead.h"

namespace {

namespace fs = std::filesystem;

// Checks that a configuration read in advance is used only while it still matches the file, and
// that a window opened from it looks the same as one that reads the file itself. Start begins the
// read, Wait lets it finish, and Take hands over the sets or nothing. Either answer uses up the
// read, so a second Take gets nothing. Window1::ReadConfigurationAhead does the same for the next
// window to open. Files are made to look an hour old first, because one saved within the last
// second is not handed over.
const char* const kTwoSets = R"({"loginSets": {
    "Bureau": {"triggerIndex": 2, "triggerParams": {"ssid": "Maison"},
               "items": [{"name": "Notes", "path": "/Applications/Notes.app", "type": "Application",
                          "delay": 3, "hideWindow": true}]},
    "Soir": {"items": []}}})";
// The same length, other names.
const char* const kTwoOtherSets = R"({"loginSets": {
    "Bureaux": {"triggerIndex": 2, "triggerParams": {"ssid": "Maiso"},
               "items": [{"name": "Notes", "path": "/Applications/Notes.app", "type": "Application",
                          "delay": 3, "hideWindow": true}]},
    "Soir": {"items": []}}})";

// As a configuration saved some time ago.
void Settle(const std::string& path) {
  // Without this, the cases that expect the sets would get nothing, since the test has only just
  // written the file.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::vector<std::string> Names(const fw::Dictionary& sets) { return sets.Keys(); }

}  // namespace

TEST(ConfigurationReadAhead, HandsOverTheSetsOnlyWhileTheFileIsAsItWasRead) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/Lumarel.json";
  const std::string other = dir.path().toStdString() + "/other.json";
  const fw::FolderItem file(path);
  struct Case {
    const char* what;
    std::string text;  // the file when the read starts
    bool settled;
    std::function<void()> afterRead;
    // No value means that Take gives nothing and the caller has to read the file itself.
    std::optional<std::vector<std::string>> taken;
  } cases[] = {
      {"left alone", kTwoSets, true, [] {}, std::vector<std::string>{"Bureau", "Soir"}},
      {"written in place with the same length", kTwoSets, true, [&] { WriteFile(path, kTwoOtherSets); }, std::nullopt},
      {"replaced by a file of the same length and times", kTwoSets, true,
       [&] {
         // The replacement is built beside the file and renamed over it. Size and modification
         // time then both match the file that was read, so comparing just those two would hand
         // over the old sets.
         WriteFile(other, kTwoOtherSets);
         // Has to follow the write, which would set a new time; the rename afterwards keeps it.
         fs::last_write_time(other, fs::last_write_time(path));
         fs::rename(other, path);
       },
       std::nullopt},
      {"removed", kTwoSets, true, [&] { fs::remove(path); }, std::nullopt},
      {"saved within the last second", kTwoSets, false, [] {}, std::nullopt},
      {"not a configuration", "{\"loginSets\": [1]}", true, [] {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.text);
    if (c.settled) Settle(path);
    store::ConfigurationReadAhead readAhead;
    readAhead.Start(file);
    // Makes sure that the change comes after the read. Otherwise the read could pick up the new
    // content and the case would prove nothing.
    readAhead.Wait();
    c.afterRead();
    std::optional<fw::Dictionary> sets = readAhead.Take(file);
    ASSERT_EQ(sets.has_value(), c.taken.has_value());
    if (sets) {
      EXPECT_EQ(Names(*sets), *c.taken);
    }
    // Holds for every case, including the one where the first Take succeeded.
    EXPECT_FALSE(readAhead.Take(file).has_value()) << "handed over twice";
  }
}

TEST(ConfigurationReadAhead, TheSetsAreThoseTheLoadWouldRead) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/Lumarel.json";
  WriteFile(path, kTwoSets);
  Settle(path);
  store::ConfigurationReadAhead readAhead;
  readAhead.Start(fw::FolderItem(path));
  // Take comes straight after Start, without Wait, and must still give the sets: a read under way
  // is no reason to answer with nothing.
  std::optional<fw::Dictionary> sets = readAhead.Take(fw::FolderItem(path));
  ASSERT_TRUE(sets.has_value());
  EXPECT_TRUE(sets->Equals(store::ReadLoginSets(kTwoSets)));
}

TEST(ConfigurationReadAhead, NothingForAnotherFileOrWithoutARead) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/Lumarel.json";
  const std::string other = dir.path().toStdString() + "/other.json";
  WriteFile(path, kTwoSets);
  WriteFile(other, kTwoSets);
  // Both files are old enough and have the same content, so only the path can be the reason for
  // the refusal.
  Settle(path);
  Settle(other);
  store::ConfigurationReadAhead readAhead;
  // Without a Start there is nothing to wait for; Take must return at once with no value.
  EXPECT_FALSE(readAhead.Take(fw::FolderItem(path)).has_value());
  readAhead.Start(fw::FolderItem(path));
  EXPECT_FALSE(readAhead.Take(fw::FolderItem(other)).has_value());
  // The read was used up by the question about the other file.
  EXPECT_FALSE(readAhead.Take(fw::FolderItem(path)).has_value());
}

class OpeningAfterReadAhead : public StoreTest {
 protected:
  struct Shown {
    std::vector<std::string> sets, items, log;
    int64_t selected = -1;
    std::string model;
  };
  // The lists, the log and the model of a main window opened now.
  Shown Open() {
    log.Clear();
    Shown shown;
    {
      // The window is held only within this block, and what it shows is copied out, so no
      // reference remains when the windows are closed.
      auto w = OpenWindow();
      shown = {SetNames(*w), ItemNames(*w), LogCapture::Lines(), w->lb_Sets()->SelectedRowIndex(),
               store::GenerateConfigurationText(w->mLoginSetsData)};
    }
    CloseWindows();
    return shown;
  }
};

TEST_F(OpeningAfterReadAhead, ShowsWhatAnOpeningThatReadsTheFileShows) {
  WriteDefaultFile(kTwoSets);
  Settle(DefaultFile().NativePath());
  // This opening has no read ahead and serves as the reference for the second one.
  Shown read = Open();
  // Guards the comparison: two openings that both showed nothing would also be equal.
  ASSERT_EQ(read.sets, (std::vector<std::string>{"Bureau", "Soir"}));

  Window1::ReadConfigurationAhead();
  Shown readAhead = Open();
  EXPECT_EQ(readAhead.sets, read.sets);
  EXPECT_EQ(readAhead.items, read.items);
  EXPECT_EQ(readAhead.selected, read.selected);
  // The log must match line for line, so taking the sets from the read ahead leaves no trace of
  // its own.
  EXPECT_EQ(readAhead.log, read.log);
  EXPECT_EQ(readAhead.model, read.model);
}

TEST_F(OpeningAfterReadAhead, AFileChangedSinceItWasReadIsReadAgain) {
  WriteDefaultFile(kTwoSets);
  Settle(DefaultFile().NativePath());
  Window1::ReadConfigurationAhead();
  // Written after the read was started, so the opening must show "Bureaux" from the file and not
  // "Bureau" from the earlier content.
  WriteDefaultFile(kTwoOtherSets);
  EXPECT_EQ(Open().sets, (std::vector<std::string>{"Bureaux", "Soir"}));

  Window1::ReadConfigurationAhead();
  // The sets read before the removal must not appear; the opening reports a missing file as if
  // nothing had been read ahead.
  fs::remove(DefaultFile().NativePath());
  Shown gone = Open();
  EXPECT_TRUE(gone.sets.empty());
  EXPECT_NE(std::find(gone.log.begin(), gone.log.end(), "Fichier de configuration introuvable"), gone.log.end());
}
