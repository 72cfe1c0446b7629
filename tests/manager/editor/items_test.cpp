// The items list of the shown set: adding items by drop and by the open-file dialog,
// editing delays and the hide box in place, opening an item, removing it, the row colours,
// and moving an item with the Alt key.
#include <unistd.h>

#include <cstdio>
#include <optional>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QTableView>

#include "EditorTestSupport.h"
#include "RawMimeData.h"
#include "ScopedEnv.h"
#include "fw/ui/Keyboard.h"

using namespace editortest;

namespace {

const char* const kOneSet = R"({"loginSets": {"S": {"triggerIndex": 1, "items": [
    {"name": "Old", "path": "/x/Old.app", "type": "Application", "delay": 0, "hideWindow": false}]}}})";

const char* const kSelectSetFirst =
    "Veuillez d'abord sélectionner un ensemble (jeu) dans la liste de gauche avant d'ajouter des éléments.";
const char* const kWrongKind = "Désolé, seuls les fichiers .app, .desktop, .sh et .scpt sont acceptés !";

// The installed applications the fake desktop-entry service knows.
const char* const kEditorEntry = "/usr/share/applications/org.example.Editor.desktop";
const char* const kPlainEntry = "/home/me/.local/share/applications/My Plain.desktop";
void DeclareEntries(platform::FakeDesktopEntryService& entries) {
  entries.entries[kEditorEntry] = {"Editor", "Éditeur", "accessories-text-editor", "/usr/bin/editor"};
  entries.entries[kPlainEntry] = {"Plain", "", "", "/usr/bin/plain"};
  entries.problems["/x/hidden.desktop"] = platform::DesktopEntryProblem::kHidden;
}
const char* const kHiddenEntry = "Désolé, \"hidden.desktop\" n'est pas accepté : cette application a été masquée (Hidden=true) !";
const char* const kDuplicate = "Désolé, un élément identique est déjà présent !";

struct DropCase {
  const char* title;
  bool setSelected;
  std::vector<std::string> dropped;  // native paths; those of files other than desktop entries
                                     // are made under the test's home folder
  std::vector<const char*> messages;
  std::vector<std::string> names;  // the list afterwards
  std::vector<std::string> tags;   // the tags of the rows after "Old"
  std::vector<std::string> types;  // their type labels
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.title; }

class Drops : public EditorTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, CheckEachFileInOrder) {
  const DropCase& c = GetParam();
  // Dropped files exist: under the home folder, except the desktop entries the fake service reads.
  const std::string home = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Parent().NativePath();
  auto real = [&](const std::string& path) {
    return platform::HasDesktopEntryName(path) ? path : home + path;
  };
  std::vector<std::string> dropped;
  for (const std::string& path : c.dropped) {
    if (!platform::HasDesktopEntryName(path)) MakeFile(path.substr(1));
    dropped.push_back(real(path));
  }
  WriteDefaultFile(fw::ReplaceAll(kOneSet, "\"/x/", "\"" + home + "/x/"));
  auto w = OpenWindow();
  if (!c.setSelected) w->lb_Sets()->SetSelectedRowIndex(-1);
  DeclareEntries(entries);
  app.SavedChange = true;
  for (const char* m : c.messages) dialogs.ExpectMessageBox(m);
  EXPECT_TRUE(w->ListBox1()->SimulateFileDrop(dropped));
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_EQ(dialogs.Shown().size(), c.messages.size());
  EXPECT_EQ(ItemNames(*w), c.names);
  auto* items = w->ListBox1();
  for (size_t i = 0; i < c.tags.size(); ++i) {
    int64_t row = int64_t(i) + 1;
    EXPECT_EQ(items->RowTagAt(row)->StringValue(), real(c.tags[i]));
    EXPECT_EQ(items->CellTextAt(row, 1), c.types[i]);
    EXPECT_EQ(items->CellTextAt(row, 2), "0");
    EXPECT_EQ(items->CellTypeAt(row, 2), fw::ui::CellType::EditableText);
    EXPECT_EQ(items->CellTypeAt(row, 3), fw::ui::CellType::CheckBox);
    EXPECT_FALSE(items->CellCheckBoxValueAt(row, 3));
  }
  // Only a drop that added a row leaves unsaved changes, for Save and for the question at quit;
  // one whose every file was refused only said why.
  const bool added = !c.tags.empty();
  EXPECT_EQ(app.SavedChange, !added);
  EXPECT_EQ(w->Btn_SaveItems()->Enabled(), added);
  EXPECT_EQ(w->SaveSetItem()->Enabled(), added);
  EXPECT_EQ(StoredItemNames(*w, "S"), c.setSelected ? c.names : std::vector<std::string>{"Old"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    ::testing::Values(
        DropCase{"NoSetSelectedOneMessage", false, {"/x/a.sh", "/x/b.sh", "/x/c.app"}, {kSelectSetFirst}, {}, {}, {}},
        DropCase{"TwoFilesInOrder",
                 true,
                 {"/x/Tool.APP", "/x/backup.sh", "/x/mail.scpt"},
                 {},
                 {"Old", "Tool", "backup.sh", "mail.scpt"},
                 {"/x/Tool.APP", "/x/backup.sh", "/x/mail.scpt"},
                 {"Application", "Script Shell", "AppleScript"}},
        DropCase{"WrongKindIsSkipped",
                 true,
                 {"/x/notes.txt", "/x/run.sh"},
                 {kWrongKind},
                 {"Old", "run.sh"},
                 {"/x/run.sh"},
                 {"Script Shell"}},
        DropCase{"DuplicateOfAnEarlierRowIgnoringCase",
                 true,
                 {"/x/a.sh", "/X/OLD.app", "/x/c.sh"},
                 {kDuplicate},
                 {"Old", "a.sh", "c.sh"},
                 {"/x/a.sh", "/x/c.sh"},
                 {"Script Shell", "Script Shell"}},
        DropCase{"DuplicateWithinTheSameDrop",
                 true,
                 {"/x/a.sh", "/x/A.SH"},
                 {kDuplicate},
                 {"Old", "a.sh"},
                 {"/x/a.sh"},
                 {"Script Shell"}},
        DropCase{"EveryFileRefusedChangesNothing",
                 true,
                 {"/x/Old.app", "/x/n.txt"},
                 {kDuplicate, kWrongKind},
                 {"Old"},
                 {},
                 {}},
        DropCase{"OnlyADocumentChangesNothing", true, {"/x/notes.txt"}, {kWrongKind}, {"Old"}, {}, {}},
        DropCase{"BlanksAreStoredEscaped",
                 true,
                 {"/Users/me/My Scripts/run it.sh", "/Apps/My Tool.app"},
                 {},
                 {"Old", "run it.sh", "My Tool"},
                 {"/Users/me/My\\ Scripts/run\\ it.sh", "/Apps/My\\ Tool.app"},
                 {"Script Shell", "Application"}},
        // An installed application is its desktop entry, named by its Name (in French here).
        DropCase{"DesktopEntriesAreApplicationsNamedByTheirEntry",
                 true,
                 {kEditorEntry, kPlainEntry},
                 {},
                 {"Old", "Éditeur", "Plain"},
                 {kEditorEntry, "/home/me/.local/share/applications/My\\ Plain.desktop"},
                 {"Application", "Application"}},
        // Hidden, of another type, or its program missing: the service refuses it, and the
        // message names it and says why.
        DropCase{"AnEntryThatIsNoApplicationSaysWhy",
                 true,
                 {"/x/hidden.desktop", kEditorEntry},
                 {kHiddenEntry},
                 {"Old", "Éditeur"},
                 {kEditorEntry},
                 {"Application"}}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.title); });

class Items : public EditorTest {};
class ItemsEN : public EditorTestEN {};

// The list takes every file, so that the drop says why it refuses one.
TEST_F(Items, TheListTakesEveryFileAndNoDropDuringAMove) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  auto* items = w->ListBox1();
  ASSERT_EQ(items->AcceptedFileTypes().size(), 1u);
  EXPECT_TRUE(items->AcceptedFileTypes()[0].anyFile);
  EXPECT_FALSE(w->ListBox1_DragEnter(*items, {}, fw::ui::DragAction::Default));
  fw::ui::SetOptionKeyOverride(true);
  QTest::mousePress(Viewport(*items), Qt::LeftButton, Qt::AltModifier, CellCentre(*items, 0, 0));
  EXPECT_TRUE(w->ListBox1_DragEnter(*items, {}, fw::ui::DragAction::Default));
  EXPECT_FALSE(items->SimulateFileDrop({"/x/new.sh"}));
  QTest::mouseRelease(Viewport(*items), Qt::LeftButton, Qt::AltModifier, CellCentre(*items, 0, 0));
  fw::ui::SetOptionKeyOverride(std::nullopt);
  EXPECT_FALSE(w->ListBox1_DragEnter(*items, {}, fw::ui::DragAction::Default));
}

TEST_F(Items, TheAddButtonAsksForOneApplicationOrScript) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  std::string bundle = MakeFile("Apps/My Tool.app");
  app.SavedChange = true;
  w->Btn_SaveItems()->SetEnabled(false);
  dialogs.ExpectOpenFile(fw::FolderItem(bundle), "Sélectionnez une application ou un script...");
  w->BevelButton1()->Press();
  ASSERT_TRUE(dialogs.Verify());
  const fw::ui::OpenFileDialog& d = dialogs.Shown().back().fileDialog;
  EXPECT_EQ(d.actionButtonCaption, "Ajouter");
  EXPECT_EQ(d.cancelButtonCaption, "Annuler");
  EXPECT_FALSE(d.allowMultipleSelections);
  ASSERT_EQ(d.filter.size(), 1u);
  EXPECT_EQ(d.filter[0].name, "Applications et Scripts");
  EXPECT_EQ(d.filter[0].extensions, (std::vector<std::string>{"app", "desktop", "sh", "scpt"}));
  ASSERT_TRUE(d.initialFolder.has_value());
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Old", "My Tool"}));
  EXPECT_EQ(w->ListBox1()->RowTagAt(1)->StringValue(), fw::ReplaceAll(bundle, " ", "\\ "));
  EXPECT_FALSE(w->ListBox1()->RowImageAt(1).IsNull());
  EXPECT_EQ(StoredItemNames(*w, "S"), (std::vector<std::string>{"Old", "My Tool"}));
  EXPECT_FALSE(app.SavedChange);
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled());  // settled: every set has a trigger

  // Cancelled, a duplicate, a wrong kind: nothing changes.
  app.SavedChange = true;
  dialogs.ExpectOpenFile(std::nullopt);
  w->BevelButton1()->Press();
  dialogs.ExpectOpenFile(fw::FolderItem(bundle));
  dialogs.ExpectMessageBox(kDuplicate);
  w->BevelButton1()->Press();
  dialogs.ExpectOpenFile(fw::FolderItem(MakeFile("notes.txt")));
  dialogs.ExpectMessageBox(kWrongKind);
  w->BevelButton1()->Press();
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_EQ(ItemNames(*w).size(), 2u);
  EXPECT_TRUE(app.SavedChange);

  // No set selected: the message and no dialog.
  w->lb_Sets()->SetSelectedRowIndex(-1);
  dialogs.ExpectMessageBox(kSelectSetFirst);
  w->BevelButton1()->Press();
  EXPECT_TRUE(dialogs.Verify());
}

// The dialog opens where applications are: ~/Applications, else the user's installed
// applications, else the system's; never the working folder.
TEST_F(Items, TheAddDialogOpensWhereApplicationsAre) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  std::string home = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Parent().NativePath();
  std::string system = fw::FolderItem("/usr/share/applications").IsFolder() ? "/usr/share/applications" : home;
  struct Case {
    const char* title;
    std::vector<std::string> create;  // folders made in the home folder before this case
    std::optional<std::string> dataHome;
    std::string expected;
  };
  // Folders made by a case stay for the next ones.
  for (const Case& c : std::vector<Case>{
           {"NothingInstalled", {}, std::nullopt, system},
           {"InstalledByDefault", {".local/share/applications"}, std::nullopt, home + "/.local/share/applications"},
           {"DataHomeSet", {"data/applications"}, home + "/data", home + "/data/applications"},
           {"RelativeDataHomeIgnored", {}, "data", home + "/.local/share/applications"},
           {"DataHomeWithoutApplications", {}, home + "/empty", system},
           {"BundlesFolderFirst", {"Applications"}, home + "/data", home + "/Applications"}}) {
    for (const std::string& f : c.create) fw::FolderItem(home + "/" + f).CreateFolder();
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome ? c.dataHome->c_str() : nullptr);
    dialogs.ExpectOpenFile(std::nullopt);
    w->BevelButton1()->Press();
    ASSERT_TRUE(dialogs.Verify()) << c.title;
    const fw::ui::OpenFileDialog& d = dialogs.Shown().back().fileDialog;
    ASSERT_TRUE(d.initialFolder.has_value()) << c.title;
    EXPECT_EQ(d.initialFolder->NativePath(), c.expected) << c.title;
  }
}

TEST_F(ItemsEN, TheDialogAddsADesktopEntryByItsEnglishName) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  DeclareEntries(entries);
  dialogs.ExpectOpenFile(fw::FolderItem(kEditorEntry), "Select an application or script...");
  w->BevelButton1()->Press();
  dialogs.ExpectOpenFile(fw::FolderItem("/x/hidden.desktop"));
  dialogs.ExpectMessageBox("Sorry, \"hidden.desktop\" is not accepted: this application has been hidden (Hidden=true)!");
  w->BevelButton1()->Press();
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Old", "Editor"}));
  EXPECT_EQ(w->ListBox1()->CellTextAt(1, 1), "Application");
  EXPECT_EQ(StoredItem(*w, "S", 1).Value("path").StringValue(), kEditorEntry);
  EXPECT_EQ(StoredItem(*w, "S", 1).Value("type").StringValue(), "Application");
}

// The launcher as an item would start itself at every login, each run starting the next:
// refused on a drop and in the add dialog, however it is reached, with a message naming it.
TEST_F(Items, TheLauncherIsRefusedHoweverItIsReached) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  const std::string bundle = MakeFile("Applications/LMLauncher.app");
  const std::string program = bundle + "/LMLauncher";
  WriteFile(program, "\x7F" "ELF");
  const std::string loose = MakeFile("bin/lmlauncher");
  const std::string home = fw::FolderItem(bundle).Parent().Parent().NativePath();
  auto link = [&](const std::string& target, const std::string& name) {
    std::string path = home + "/" + name;
    EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
    return path;
  };
  const std::string entry = "/usr/share/applications/lmlauncher.desktop";
  entries.entries[entry] = {"Lanceur", "", "", program};
  const std::string entryViaLink = "/usr/share/applications/starter.desktop";
  entries.entries[entryViaLink] = {"Starter", "", "", link(program, "starter")};
  struct Case {
    std::string path;
    std::string named;  // the name the message gives
  };
  const Case cases[] = {
      {bundle, "LMLauncher.app"},
      {program, "LMLauncher"},
      {loose, "lmlauncher"},
      {link(bundle, "Tools.app"), "Tools.app"},
      {link(program, "run.sh"), "run.sh"},
      {entry, "lmlauncher.desktop"},
      {entryViaLink, "starter.desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string message = "Désolé, \"" + c.named + "\" lance LMLauncher, le lanceur de Lumarel";
    dialogs.ExpectMessageBox(message);
    // Dropped alone: the list takes it, whatever its extension, and says why it refuses it.
    EXPECT_TRUE(w->ListBox1()->SimulateFileDrop({c.path}));
    dialogs.ExpectOpenFile(fw::FolderItem(c.path));
    dialogs.ExpectMessageBox(message);
    w->BevelButton1()->Press();
    ASSERT_TRUE(dialogs.Verify());
  }
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Old"}));
  // Another bundle beside it is taken.
  dialogs.ExpectOpenFile(fw::FolderItem(MakeFile("Applications/Lumarel.app")));
  w->BevelButton1()->Press();
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Old", "Lumarel"}));
}

// A dropped URI must name an existing file: a URI that does not decode exactly to a path
// (a bad escape, a path that is not UTF-8, another host) names none, and a missing file
// would only say "Fichier introuvable" at login. The file manager's own forms of a local
// URI ("file://localhost/…", "file:/…") name the file. Each URI comes alone, as the file
// manager sends it, and each refusal names it as it came.
TEST_F(Items, ADroppedURIThatNamesNoExistingFileIsRefused) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  const std::string home = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Parent().NativePath();
  // Qt cannot name a file whose name is not UTF-8, so the temporary home's removal leaves it:
  // the test removes it itself.
  struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() { std::remove(path.c_str()); }
  } notUtf8{home + "/bad\xFFscript.sh"};
  WriteFile(notUtf8.path, "#!/bin/sh\n");
  MakeFile("bad\xEF\xBF\xBDother.sh");  // a name that really holds U+FFFD
  MakeFile("my script.sh");
  MakeFile("\xC3\xA9t\xC3\xA9.sh");
  MakeFile("local.sh");
  MakeFile("short.sh");
  struct Case {
    std::string uri;
    std::string taken;  // the row's name, or "" when refused
  };
  const Case cases[] = {
      {"file://" + home + "/bad%FFscript.sh", ""},
      {"file://" + home + "/bad%FFother.sh", ""},
      {"file://" + home + "/bad%zzscript.sh", ""},
      {"file://elsewhere" + home + "/local.sh", ""},
      {"file:///nonexistent/ghost.sh", ""},
      {"file://" + home + "/my%20script.sh", "my script.sh"},
      {"file://" + home + "/%C3%A9t%C3%A9.sh", "\xC3\xA9t\xC3\xA9.sh"},
      {"file://" + home + "/bad%EF%BF%BDother.sh", "bad\xEF\xBF\xBDother.sh"},
      {"file://localhost" + home + "/local.sh", "local.sh"},
      {"file:" + home + "/short.sh", "short.sh"},
  };
  std::vector<std::string> expected{"Old"};
  QWidget* vp = Viewport(*w->ListBox1());
  const QPoint at = vp->rect().center();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    if (c.taken.empty()) dialogs.ExpectMessageBox("Désolé, \"" + c.uri + "\" ne désigne aucun fichier existant !");
    RawMimeData mime("text/uri-list", QByteArray::fromStdString(c.uri + "\r\n"));
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    ASSERT_TRUE(dialogs.Verify());
    if (!c.taken.empty()) expected.push_back(c.taken);
  }
  EXPECT_EQ(ItemNames(*w), expected);
}

// A drop of refused files only says why for each, as one with an accepted file among them:
// a program, a document, the launcher and a link to it.
TEST_F(Items, ADropOfRefusedFilesOnlySaysWhyForEach) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  const std::string program = MakeFile("bin/xterm");
  const std::string notes = MakeFile("notes.txt");
  const std::string launcher = MakeFile("opt/LMLauncher");
  const std::string link = fw::FolderItem(launcher).Parent().NativePath() + "/starter";
  ASSERT_EQ(::symlink(launcher.c_str(), link.c_str()), 0);
  const std::string kLauncher = "Désolé, \"{0}\" lance LMLauncher, le lanceur de Lumarel";
  const struct {
    std::vector<std::string> dropped;
    std::vector<std::string> messages;  // the start of each
  } cases[] = {
      {{program}, {kWrongKind}},
      {{notes}, {kWrongKind}},
      {{launcher}, {fw::ReplaceAll(kLauncher, "{0}", "LMLauncher")}},
      {{link}, {fw::ReplaceAll(kLauncher, "{0}", "starter")}},
      {{program, notes, link}, {kWrongKind, kWrongKind, fw::ReplaceAll(kLauncher, "{0}", "starter")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dropped.front());
    for (const std::string& m : c.messages) dialogs.ExpectMessageBox(m);
    EXPECT_TRUE(w->ListBox1()->SimulateFileDrop(c.dropped));
    ASSERT_TRUE(dialogs.Verify());
  }
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Old"}));
}

// Each refused desktop entry of a drop gets its own box that names it and says why; a file of
// another kind keeps the message of the accepted kinds.
TEST_F(ItemsEN, EachRefusedDesktopEntrySaysWhy) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  using P = platform::DesktopEntryProblem;
  const std::pair<const char*, P> refused[] = {
      {"/x/hidden.desktop", P::kHidden},     {"/x/gone.desktop", P::kProgramMissing},
      {"/x/link.desktop", P::kNotApplication}, {"/x/noexec.desktop", P::kNotApplication},
      {"/x/broken.desktop", P::kUnreadable},
  };
  for (const auto& [path, problem] : refused) entries.problems[path] = problem;
  std::vector<std::string> dropped;
  for (const auto& r : refused) dropped.push_back(r.first);
  const std::string folder = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Parent().NativePath() + "/Documents";
  fw::FolderItem(folder).CreateFolder();
  dropped.push_back(folder);
  for (const char* m : {"Sorry, \"hidden.desktop\" is not accepted: this application has been hidden (Hidden=true)!",
                        "Sorry, \"gone.desktop\" is not accepted: the program of this application is not installed!",
                        "Sorry, \"link.desktop\" is not accepted: this .desktop file does not describe an application to start!",
                        "Sorry, \"noexec.desktop\" is not accepted: this .desktop file does not describe an application to start!",
                        "Sorry, \"broken.desktop\" is not accepted: this .desktop file cannot be read!",
                        "Sorry, only .app, .desktop, .sh, and .scpt files are accepted!"})
    dialogs.ExpectMessageBox(m);
  EXPECT_TRUE(w->ListBox1()->SimulateFileDrop(dropped));
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_EQ(dialogs.Shown().size(), 6u);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Old"}));
}

// The delay cell: taken as typed, stored as its integer part.
TEST_F(Items, TheDelayIsStoredAsTypedAtOnce) {
  struct Case {
    const char* typed;
    int64_t stored;
  };
  const Case cases[] = {{"5", 5}, {"2.9", 2}, {"-3", -3}, {"abc", 0}, {"7s", 7}, {"-0.5", 0}, {"", 0}};
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  auto* items = w->ListBox1();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    items->EditCellAt(0, 2);
    auto* editor = qobject_cast<QLineEdit*>(items->ActiveEditor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, c.typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(items->CellTextAt(0, 2), c.typed);
    EXPECT_EQ(StoredItem(*w, "S", 0).Value("delay").Int64Value(), c.stored);
  }
}

TEST_F(Items, ADelayEditWhileASetHasNoTriggerLeavesSaveOffButTheHideBoxTurnsItOn) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  w->lb_Sets()->AddRow("Sans déclencheur");  // another set without trigger
  auto* items = w->ListBox1();
  w->SaveSetItem()->SetEnabled(false);
  items->EditCellAt(0, 2);
  auto* editor = qobject_cast<QLineEdit*>(items->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("4");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(app.SavedChange);
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(w->SaveSetItem()->Enabled());

  // A real click on the hide box.
  QTableView* t = items->QtTable();
  QRect cell = t->visualRect(t->model()->index(0, 3));
  for (int dx = 2; dx < 30 && !items->CellCheckBoxValueAt(0, 3); dx += 3) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + dx, cell.center().y()));
    QTest::qWait(QApplication::doubleClickInterval() + 20);
  }
  ASSERT_TRUE(items->CellCheckBoxValueAt(0, 3));
  EXPECT_TRUE(StoredItem(*w, "S", 0).Value("hideWindow").BooleanValue());
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled());
}

TEST_F(Items, ADoublePressOpensTheItemWithItsDefaultApplication) {
  auto w = OpenWindow();
  std::string bundle = MakeFile("Apps/My Tool.app");
  std::string slashed = MakeFile("odd\\name.sh");
  WriteDefaultFile(R"({"loginSets": {"S": {"triggerIndex": 1, "items": [
      {"name": "My Tool", "path": ")" +
                   fw::ReplaceAll(fw::ReplaceAll(bundle, " ", "\\ "), "\\", "\\\\") +
                   R"(", "type": "Application", "delay": 0, "hideWindow": false},
      {"name": "Gone", "path": "/nowhere/Gone.app", "type": "Application", "delay": 0, "hideWindow": false},
      {"name": "odd", "path": ")" +
                   fw::ReplaceAll(slashed, "\\", "\\\\") +
                   R"(", "type": "Script Shell", "delay": 0, "hideWindow": false}]}}})");
  ASSERT_TRUE(w->LoadConfigurationFromJSON(std::nullopt));
  w->CheckAndActivateListBox1();
  auto* items = w->ListBox1();
  QTest::mouseDClick(Viewport(*items), Qt::LeftButton, Qt::NoModifier, CellCentre(*items, 0, 0));
  ASSERT_EQ(opener.openings.size(), 1u);
  EXPECT_EQ(opener.openings[0].path, bundle);
  EXPECT_TRUE(opener.openings[0].activate);

  // Missing, or a backslash of the name itself: not found.
  for (int row : {1, 2}) {
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    dialogs.ExpectMessageBox("Application non trouvée !");
    QTest::mouseDClick(Viewport(*items), Qt::LeftButton, Qt::NoModifier, CellCentre(*items, row, 0));
    EXPECT_TRUE(dialogs.Verify());
  }
  EXPECT_EQ(opener.openings.size(), 1u);

  // Rows but none selected, or no rows: nothing.
  items->SetSelectedRowIndex(-1);
  w->ListBox1_DoublePressed(*items);
  items->RemoveAllRows();
  w->ListBox1_DoublePressed(*items);
  EXPECT_EQ(opener.openings.size(), 1u);
  EXPECT_EQ(dialogs.Shown().size(), 2u);
}

// Why an item does not open is said when the double press returns: no application for the
// file's kind, or none that could start (how an opened application ends later is not the
// Manager's business: nothing waits for it). An item that starts the launcher (loaded from a
// file edited by hand: the list never takes one) would run a whole launcher pass from the
// Manager: it is not opened, for the reason the launcher gives when it skips it.
TEST_F(Items, ADoublePressSaysAtOnceWhyAnItemDoesNotOpen) {
  auto w = OpenWindow();
  const std::string bundle = MakeFile("Applications/LMLauncher.app");
  WriteFile(bundle + "/LMLauncher",
            "\x7F"
            "ELF");
  const std::string entry = "/usr/share/applications/lmlauncher.desktop";
  entries.entries[entry] = {"Lanceur", "", "", bundle + "/LMLauncher"};
  struct Case {
    std::string path;
    std::optional<platform::OpenResult> result;  // what the opening answers; none: not asked
    std::string message;
  } cases[] = {
      {MakeFile("notes.lmnote"), platform::OpenResult::kNoApplication,
       "Le fichier \"notes.lmnote\" n'a pas pu être ouvert : aucune application ne l'a pris en charge."},
      {MakeFile("broken.lmnote"), platform::OpenResult::kFailed, "Application non trouvée !"},
      {bundle, std::nullopt, "Élément ignoré (c'est LMLauncher lui-même) : " + bundle},
      {entry, std::nullopt, "Élément ignoré (c'est LMLauncher lui-même) : " + entry},
  };
  std::string json;
  for (const Case& c : cases) {
    json += std::string(json.empty() ? "" : ",") + R"({"name": "x", "path": ")" + c.path +
            R"(", "type": "Application", "delay": 0, "hideWindow": false})";
    if (c.result) opener.results[c.path] = *c.result;
  }
  WriteDefaultFile(R"({"loginSets": {"S": {"triggerIndex": 1, "items": [)" + json + "]}}}");
  ASSERT_TRUE(w->LoadConfigurationFromJSON(std::nullopt));
  w->CheckAndActivateListBox1();
  auto* items = w->ListBox1();
  ASSERT_EQ(items->RowCount(), 4);
  std::vector<std::string> asked;
  for (int row = 0; row < 4; ++row) {
    const Case& c = cases[row];
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    dialogs.ExpectMessageBox(c.message);
    QTest::mouseDClick(Viewport(*items), Qt::LeftButton, Qt::NoModifier, CellCentre(*items, row, 0));
    EXPECT_TRUE(dialogs.Verify()) << c.path;
    if (c.result) asked.push_back(c.path);
  }
  std::vector<std::string> opened;
  for (const auto& opening : opener.openings) opened.push_back(opening.path);
  EXPECT_EQ(opened, asked) << "the launcher is never handed to the opening";
}

TEST_F(ItemsEN, RemovingTheOnlyItemEmptiesTheListUntilTheNextStore) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  auto* items = w->ListBox1();
  app.SavedChange = true;
  dialogs.ExpectMessageBox("Please select an item first.");
  w->BevelButton2()->Press();
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_TRUE(app.SavedChange);

  Click(*items, 0, 0);
  EXPECT_TRUE(w->BevelButton2()->Enabled());
  w->SaveSetItem()->SetEnabled(false);
  w->BevelButton2()->Press();
  EXPECT_EQ(items->RowCount(), 0);
  EXPECT_FALSE(w->BevelButton2()->Enabled());
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(w->SaveSetItem()->Enabled());
  EXPECT_FALSE(app.SavedChange);
  EXPECT_EQ(StoredItemNames(*w, "S"), (std::vector<std::string>{"Old"}));  // until the next store
  // Delete and Backspace remove nothing.
  ASSERT_TRUE(items->SimulateFileDrop({MakeFile("a.sh")}));
  QTableView* t = items->QtTable();
  t->setFocus();
  items->SetSelectedRowIndex(0);
  QTest::keyClick(t, Qt::Key_Delete);
  QTest::keyClick(t, Qt::Key_Backspace);
  EXPECT_EQ(items->RowCount(), 1);
}

TEST_F(Items, RowsAlternateLightBlueAndWhite) {
  WriteDefaultFile(kOneSet);
  auto w = OpenWindow();
  auto* items = w->ListBox1();
  ASSERT_TRUE(items->SimulateFileDrop({MakeFile("a.sh"), MakeFile("b.sh")}));
  items->SetSelectedRowIndex(-1);
  QTableView* t = items->QtTable();
  t->clearFocus();
  QImage image = t->viewport()->grab().toImage();
  for (int row = 0; row < 3; ++row)
    for (int col : {1, 2}) {
      QRect cell = t->visualRect(t->model()->index(row, col));
      EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.center().y()),
                row % 2 == 0 ? QColor(0xEE, 0xF7, 0xFF) : QColor(255, 255, 255))
          << row << "," << col;
    }
}

// ---- Moving items with Alt ----

class Reorder : public EditorTest {
 protected:
  void SetUp() override {
    WriteDefaultFile(R"({"loginSets": {"S": {"triggerIndex": 1, "items": [
      {"name": "A", "path": "/x/A.app", "type": "Application", "delay": 0, "hideWindow": false},
      {"name": "B", "path": "/x/B.sh", "type": "Script Shell", "delay": 2, "hideWindow": true},
      {"name": "C", "path": "/x/C.app", "type": "Application", "delay": 0, "hideWindow": false},
      {"name": "D", "path": "/x/D.app", "type": "Application", "delay": 0, "hideWindow": false}]},
      "T": {"triggerIndex": 3, "items": []}}})");
    w = OpenWindow();
    items = w->ListBox1();
  }
  void TearDown() override { fw::ui::SetOptionKeyOverride(std::nullopt); }

  // Presses on a row with Alt held, moves to another and releases there.
  void AltDrag(int from, int to, bool altAtRelease = true) {
    fw::ui::SetOptionKeyOverride(true);
    QTest::keyPress(items->QtTable(), Qt::Key_Alt, Qt::AltModifier);
    QTest::mousePress(Viewport(*items), Qt::LeftButton, Qt::AltModifier, CellCentre(*items, from, 0));
    QTest::mouseMove(Viewport(*items), CellCentre(*items, to, 0));
    fw::ui::SetOptionKeyOverride(altAtRelease);
    QTest::mouseRelease(Viewport(*items), Qt::LeftButton, altAtRelease ? Qt::AltModifier : Qt::NoModifier,
                        to < 0 ? QPoint(20, Viewport(*items)->height() - 3) : CellCentre(*items, to, 0));
    fw::ui::SetOptionKeyOverride(std::nullopt);
    QTest::qWait(QApplication::doubleClickInterval() + 20);
  }

  std::shared_ptr<class Window1> w;
  fw::ui::ListBox* items = nullptr;
};

TEST_F(Reorder, TheMovedItemEndsAtTheTargetIndex) {
  struct Case {
    int from, to;
    std::vector<std::string> order;
    int selected;
  };
  const Case cases[] = {
      {0, 2, {"B", "C", "A", "D"}, 2},   // down
      {3, 1, {"A", "D", "B", "C"}, 1},   // up
      {1, 3, {"A", "C", "D", "B"}, 3},   // down onto the last row: appended
      {2, 0, {"C", "A", "B", "D"}, 0},   // up onto the first row
      {1, 1, {"A", "B", "C", "D"}, -1},  // onto itself
      {-1, 2, {"A", "B", "C", "D"}, -1}, {0, 4, {"A", "B", "C", "D"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    ASSERT_TRUE(w->LoadConfigurationFromJSON(std::nullopt));  // the stored order again
    ASSERT_EQ(items->SelectedRowIndex(), -1);
    Window1TestPeer::MoveListBoxRow(*w, c.from, c.to);
    EXPECT_EQ(ItemNames(*w), c.order);
    EXPECT_EQ(items->SelectedRowIndex(), c.selected);
  }
}

TEST_F(Reorder, AMovedRowKeepsEverythingItHad) {
  items->SetCellTextAt(1, 2, "2.9");
  items->SetRowImageAt(1, fw::ui::Picture::Filled(16, 16, 1, 2, 3));
  Window1TestPeer::MoveListBoxRow(*w, 1, 3);
  EXPECT_EQ(items->CellTextAt(3, 0), "B");
  EXPECT_EQ(items->CellTextAt(3, 1), "Script Shell");
  EXPECT_EQ(items->CellTextAt(3, 2), "2.9");
  EXPECT_EQ(items->CellTypeAt(3, 2), fw::ui::CellType::EditableText);
  EXPECT_EQ(items->CellTypeAt(3, 3), fw::ui::CellType::CheckBox);
  EXPECT_TRUE(items->CellCheckBoxValueAt(3, 3));
  EXPECT_EQ(items->RowTagAt(3)->StringValue(), "/x/B.sh");
  EXPECT_FALSE(items->RowImageAt(3).IsNull());
  EXPECT_EQ(items->CellTypeAt(3, 0), fw::ui::CellType::Plain);
}

TEST_F(Reorder, AnAltDragMovesTheItemAndMarksUnsaved) {
  app.SavedChange = true;
  w->Btn_SaveItems()->SetEnabled(false);
  w->SaveSetItem()->SetEnabled(false);
  AltDrag(0, 2);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"B", "C", "A", "D"}));
  EXPECT_EQ(items->SelectedRowIndex(), 2);
  EXPECT_FALSE(app.SavedChange);
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(w->SaveSetItem()->Enabled());
  EXPECT_EQ(items->Cursor(), fw::ui::MouseCursor::StandardPointer);
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), -1);
  EXPECT_FALSE(Window1TestPeer::HasDraggedRowData(*w));
  // Only the list changed; another set and back shows the new order.
  EXPECT_EQ(StoredItemNames(*w, "S"), (std::vector<std::string>{"A", "B", "C", "D"}));
  w->lb_Sets()->SetSelectedRowIndex(1);
  w->lb_Sets()->SetSelectedRowIndex(0);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"B", "C", "A", "D"}));
}

TEST_F(Reorder, MovesThatEndWithoutAMove) {
  app.SavedChange = true;
  AltDrag(1, 1);  // onto itself
  EXPECT_EQ(items->SelectedRowIndex(), -1);
  AltDrag(1, -1);  // below the last row
  AltDrag(1, 3, /*altAtRelease=*/false);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(app.SavedChange);
  EXPECT_EQ(items->Cursor(), fw::ui::MouseCursor::StandardPointer);

  // Letting go of Alt during the drag cancels, even when Alt is back at the release.
  fw::ui::SetOptionKeyOverride(true);
  QTest::mousePress(Viewport(*items), Qt::LeftButton, Qt::AltModifier, CellCentre(*items, 0, 0));
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), 0);
  QTest::mouseMove(Viewport(*items), CellCentre(*items, 1, 0));
  EXPECT_EQ(items->Cursor(), fw::ui::MouseCursor::FingerPointer);
  fw::ui::SetOptionKeyOverride(false);
  QTest::mouseMove(Viewport(*items), CellCentre(*items, 2, 0));
  EXPECT_EQ(items->Cursor(), fw::ui::MouseCursor::StandardPointer);
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), -1);
  fw::ui::SetOptionKeyOverride(true);
  QTest::mouseRelease(Viewport(*items), Qt::LeftButton, Qt::AltModifier, CellCentre(*items, 3, 0));
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"A", "B", "C", "D"}));

  // Releasing the Alt key (character 18) during a move cancels it.
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  QTest::mousePress(Viewport(*items), Qt::LeftButton, Qt::AltModifier, CellCentre(*items, 0, 0));
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), 0);
  QTest::keyRelease(items->QtTable(), Qt::Key_Alt);
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), -1);
  QTest::mouseRelease(Viewport(*items), Qt::LeftButton, Qt::AltModifier, CellCentre(*items, 2, 0));
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"A", "B", "C", "D"}));
  fw::ui::SetOptionKeyOverride(std::nullopt);
  // The same key-up with no move under way changes nothing.
  w->ListBox1_KeyUp(*items, "\x12");
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), -1);
  EXPECT_TRUE(app.SavedChange);
}

TEST_F(Reorder, APressWithoutAltSelectsAsUsual) {
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  fw::ui::SetOptionKeyOverride(false);
  QTest::mousePress(Viewport(*items), Qt::LeftButton, Qt::NoModifier, CellCentre(*items, 1, 0));
  QTest::mouseRelease(Viewport(*items), Qt::LeftButton, Qt::NoModifier, CellCentre(*items, 3, 0));
  EXPECT_EQ(items->SelectedRowIndex(), 1);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"A", "B", "C", "D"}));
  // An Alt press below the last row starts no move.
  fw::ui::SetOptionKeyOverride(true);
  EXPECT_FALSE(w->ListBox1_MouseDown(*items, 20, items->Height() - 3));
  EXPECT_EQ(Window1TestPeer::mDraggedRowIndex(*w), -1);
}

TEST_F(Reorder, ARenameRightAfterAMoveKeepsTheNewOrder) {
  AltDrag(3, 0);
  ASSERT_EQ(ItemNames(*w), (std::vector<std::string>{"D", "A", "B", "C"}));
  QTableView* t = w->lb_Sets()->QtTable();
  t->setFocus();
  QTest::keyClick(t, Qt::Key_Return);
  auto* editor = qobject_cast<QLineEdit*>(w->lb_Sets()->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("S2");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"D", "A", "B", "C"}));
  EXPECT_EQ(StoredItemNames(*w, "S2"), (std::vector<std::string>{"D", "A", "B", "C"}));
}

}  // namespace
