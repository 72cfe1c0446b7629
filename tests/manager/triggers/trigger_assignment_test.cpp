// The trigger menu: each choice over a sets list, with the laptop question, the rule that
// only Wi-Fi and GPS may serve several sets, the Wi-Fi name asked at once, and the going
// back after a refusal.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TriggerTestSupport.h"
#include "triggers/Wnd_GPS.h"

namespace {

using Script = std::function<void(fw::ui::TestPresenter&)>;

// The constructor lets a case write {"A"}, {"A", 3} or {"A", 2, "Maison"}. A tag left out stays
// nullopt, no trigger at all, which is not the same as tag 0.
struct SetRow {
  SetRow(std::string n, std::optional<int64_t> t = std::nullopt, std::string s = "")
      : name(std::move(n)), tag(t), ssid(std::move(s)) {}
  std::string name;
  std::optional<int64_t> tag;
  std::string ssid;
};

// The tag in the list's cell and the stored index are two copies of the same choice, so both are
// listed and a case fails if one is written without the other.
struct Expected {
  std::optional<int64_t> tag;      // the chosen set's tag afterwards
  std::optional<int64_t> stored;   // its stored "triggerIndex"
  int64_t menuRow;                 // the trigger menu's row afterwards
  std::string ssid;                // its stored "ssid" ("" none)
  bool unsaved;                    // SavedChange is False
  // These lines must be present, but others may be too; texts, in contrast, has to match the shown
  // texts exactly, in number and order.
  std::vector<std::string> logs;   // lines the log holds
  std::vector<std::string> texts;  // texts shown, in order (message boxes and dialogs)
};

// One choice in the trigger menu: selected is a row of sets, choose is a row of the menu.
struct ChoiceCase {
  const char* title;
  std::vector<SetRow> sets;
  int64_t selected;
  int64_t choose;
  platform::PortableCheck laptop;
  // Makes the laptop check fail with this text. It wins over the laptop answer: the case with
  // "sysfs unreadable" passes kLaptop and still gets the question.
  std::string laptopFailure;
  // Scripts the dialogs the choice shows, in order.
  Script script;
  Expected expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.title; }

// For choices that must ask nothing. A dialog that appears anyway would show up in the comparison
// of the shown texts.
Script None() {
  return [](fw::ui::TestPresenter&) {};
}
// The text is captured by value because the script runs long after this function has returned. It
// may be just a part of the message, as "Code : 1" is.
Script MessageBox(const std::string& part) {
  return [part](fw::ui::TestPresenter& d) { d.ExpectMessageBox(part); };
}
// Both power triggers have "Alimentation" in their question, so one script serves mains and
// battery; the full wording is checked through the expected texts.
Script Question(fw::ui::DialogButton answer) {
  return [answer](fw::ui::TestPresenter& d) { d.ExpectDialog(answer, "Alimentation"); };
}
// nullopt cancels the dialog; a text, even one of blanks, is entered and confirmed.
Script WiFiAnswer(std::optional<std::string> text) {
  return [text](fw::ui::TestPresenter& d) { ExpectWiFiDialog(d, text); };
}
// Queues the expectations in the order given, which must be the order in which the dialogs appear.
Script Steps(std::vector<Script> steps) {
  return [steps](fw::ui::TestPresenter& d) {
    for (const auto& s : steps) s(d);
  };
}

// Used twice per case: to recognise the message box and, in full, in the list of shown texts.
const std::string kOnlyOnceEthernet =
    "Le déclencheur 'Connexion Ethernet' ne peut apparaître qu'une seule fois dans la liste.";
const std::string kOnlyOnceAC =
    "Le déclencheur 'Alimentation Secteur' ne peut apparaître qu'une seule fois dans la liste.";
const std::string kACQuestion =
    "Le déclencheur 'Alimentation Secteur' n'est disponible que sur un ordinateur portable.";
const std::string kBatteryQuestion =
    "Le déclencheur 'Alimentation Batterie' n'est disponible que sur un ordinateur portable.";
// The first member is the check's result code, the second its answer. kDesktop and kCannotTell
// both say false; the code 1 is what brings the extra message before the question.
const platform::PortableCheck kLaptop{0, true}, kDesktop{0, false}, kCannotTell{1, false};
using fw::ui::DialogButton;

// Joins the window fixture with the case parameter, so a case runs with its own fixture object.
class TriggerChoices : public TriggerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(TriggerChoices, StoreOrGoBack) {
  const ChoiceCase& c = GetParam();
  // The answer has to be in place before the menu choice, since the check happens inside it.
  portable.answer = c.laptop;
  portable.failure = c.laptopFailure;
  auto w = Open();
  for (const auto& s : c.sets) AddSet(*w, s.name, s.tag, s.ssid);
  w->lb_Sets()->SetSelectedRowIndex(c.selected);
  // Selecting a set from code does not move the menu, even if the set has a trigger. Starting at
  // row 0 makes the choice below a real change of row.
  ASSERT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), 0);
  // Starts from "nothing to save" and an empty log, because adding the sets may have left traces
  // of its own.
  app.SavedChange = true;
  log.Clear();
  // Expectations are queued first: the choice below shows its dialogs and takes their answers
  // before it returns.
  c.script(dialogs);

  // This single call runs the whole path: laptop question, uniqueness rule, Wi-Fi name, then
  // storing or going back to the earlier row.
  w->PopupMenuTrigger()->SetSelectedRowIndex(c.choose);

  EXPECT_TRUE(dialogs.Verify());
  const std::string name = c.sets[c.selected].name;
  EXPECT_EQ(Tag(*w, c.selected), c.expected.tag);
  EXPECT_EQ(w->Sets().TriggerIndex(name), c.expected.stored);
  // After a refusal the menu returns to the set's own trigger, or to row 0 when it has none.
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), c.expected.menuRow);
  EXPECT_EQ(w->Sets().StoredSSID(name), c.expected.ssid);
  EXPECT_EQ(app.SavedChange, !c.expected.unsaved);
  for (const auto& line : c.expected.logs) EXPECT_TRUE(log.Has(line)) << line;
  // Skipped for refusals that end unsaved. Going back to trigger 1, for instance, counts as a
  // fresh choice and logs its own assignment line.
  if (!c.expected.unsaved) {
    EXPECT_FALSE(log.HasPrefix("PopupMenu changé")) << "a refusal logs no assignment";
  }
  std::vector<std::string> shown;
  // Modal windows are left out of the texts; the Wi-Fi dialog is covered by the script's
  // expectation.
  for (const auto& r : dialogs.Shown())
    if (r.kind != fw::ui::TestPresenter::Kind::ModalWindow) shown.push_back(r.message);
  EXPECT_EQ(shown, c.expected.texts);
}

// Going back after a refusal runs the choice again for the old trigger. B has 1 and chooses 3,
// which A holds: the menu returns to 1 and stores it again, so the case is unsaved. With an old
// trigger of 2, the return asks for the network name; cancelling that leaves tag, name and flag
// untouched. A set's own row does not count against it, so choosing the Ethernet it already has
// passes. Ethernet removes the stored network name, while GPS keeps it. The power question comes
// before the uniqueness rule, so a yes can still end in a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerChoices,
    ::testing::Values(
        ChoiceCase{"NoneIsStored",
                   {{"A"}},
                   0,
                   1,
                   kDesktop,
                   "",
                   None(),
                   {1,
                    1,
                    1,
                    "",
                    true,
                    {"✅ triggerIndex sauvé immédiatement: A -> 1 (Aucun)", "PopupMenu changé pour 'A' : index 1"},
                    {}}},
        ChoiceCase{"SecondEthernetIsRefused",
                   {{"A", 3}, {"B"}},
                   1,
                   3,
                   kDesktop,
                   "",
                   MessageBox(kOnlyOnceEthernet),
                   {std::nullopt, std::nullopt, 0, "", false, {}, {kOnlyOnceEthernet}}},
        ChoiceCase{"RefusalGoesBackToTheSetsOwnTriggerAndStoresItAgain",
                   {{"A", 3}, {"B", 1}},
                   1,
                   3,
                   kDesktop,
                   "",
                   MessageBox(kOnlyOnceEthernet),
                   {1, 1, 1, "", true, {"PopupMenu changé pour 'B' : index 1"}, {kOnlyOnceEthernet}}},
        ChoiceCase{"TheEthernetTheSetAlreadyHasPasses",
                   {{"A", 3}},
                   0,
                   3,
                   kDesktop,
                   "",
                   None(),
                   {3, 3, 3, "", true, {"PopupMenu changé pour 'A' : index 3"}, {}}},
        ChoiceCase{"ACOnALaptopAsksNothing",
                   {{"A"}},
                   0,
                   5,
                   kLaptop,
                   "",
                   None(),
                   {5, 5, 5, "", true, {"PopupMenu changé pour 'A' : index 5"}, {}}},
        ChoiceCase{"ACOnADesktopAnsweredYes",
                   {{"A"}},
                   0,
                   5,
                   kDesktop,
                   "",
                   Question(DialogButton::Action),
                   {5, 5, 5, "", true, {}, {kACQuestion}}},
        ChoiceCase{"BatteryOnADesktopAnsweredNo",
                   {{"A"}},
                   0,
                   6,
                   kDesktop,
                   "",
                   Question(DialogButton::Cancel),
                   {std::nullopt, std::nullopt, 0, "", false, {}, {kBatteryQuestion}}},
        ChoiceCase{"NoAnswerFromTheCheckTellsThenAsks",
                   {{"A"}},
                   0,
                   6,
                   kCannotTell,
                   "",
                   Steps({MessageBox("Code : 1"), Question(DialogButton::Action)}),
                   {6,
                    6,
                    6,
                    "",
                    true,
                    {"✅ triggerIndex sauvé immédiatement: A -> 6 (Alimentation Batterie)"},
                    {"Impossible de déterminer le modèle de l'ordinateur. Code : 1", kBatteryQuestion}}},
        ChoiceCase{"AFailingCheckTellsThenAsks",
                   {{"A"}},
                   0,
                   5,
                   kLaptop,
                   "sysfs unreadable",
                   Steps({MessageBox("sysfs unreadable"), Question(DialogButton::Cancel)}),
                   {std::nullopt,
                    std::nullopt,
                    0,
                    "",
                    false,
                    {},
                    {"Erreur lors de l'exécution de la commande shell : sysfs unreadable", kACQuestion}}},
        ChoiceCase{"YesToTheQuestionStillMeetsTheUniquenessRule",
                   {{"A", 5}, {"B"}},
                   1,
                   5,
                   kDesktop,
                   "",
                   Steps({Question(DialogButton::Action), MessageBox(kOnlyOnceAC)}),
                   {std::nullopt, std::nullopt, 0, "", false, {}, {kACQuestion, kOnlyOnceAC}}},
        ChoiceCase{
            "WiFiAskedAndStored",
            {{"A"}, {"B", 2, "Bureau"}},
            0,
            2,
            kDesktop,
            "",
            Steps({WiFiAnswer("  Maison  "), MessageBox("SSID WiFi sauvegardé : Maison")}),
            {2, 2, 2, "Maison", true, {"PopupMenu changé pour 'A' : index 2"}, {"SSID WiFi sauvegardé : Maison"}}},
        ChoiceCase{"WiFiCancelled",
                   {{"A"}},
                   0,
                   2,
                   kDesktop,
                   "",
                   WiFiAnswer(std::nullopt),
                   {std::nullopt, std::nullopt, 0, "", false, {}, {}}},
        ChoiceCase{"WiFiBlanksOnly",
                   {{"A"}},
                   0,
                   2,
                   kDesktop,
                   "",
                   Steps({WiFiAnswer("   "), MessageBox("Le SSID ne peut pas être vide.")}),
                   {std::nullopt, std::nullopt, 0, "", false, {}, {"Le SSID ne peut pas être vide."}}},
        ChoiceCase{"GPSIsStoredBeforeAnyPosition",
                   {{"A"}, {"B", 4}},
                   0,
                   4,
                   kDesktop,
                   "",
                   None(),
                   {4, 4, 4, "", true, {"PopupMenu changé pour 'A' : index 4"}, {}}},
        ChoiceCase{"EthernetDropsTheNetworkName",
                   {{"A", 2, "Maison"}},
                   0,
                   3,
                   kDesktop,
                   "",
                   None(),
                   {3, 3, 3, "", true, {"🗑️ triggerParams supprimés pour A"}, {}}},
        ChoiceCase{"GPSKeepsTheNetworkName",
                   {{"A", 2, "Maison"}},
                   0,
                   4,
                   kDesktop,
                   "",
                   None(),
                   {4, 4, 4, "Maison", true, {}, {}}},
        ChoiceCase{"ARefusalBackToWiFiAsksForTheNameAgain",
                   {{"A", 2, "Maison"}, {"B", 3}},
                   0,
                   3,
                   kDesktop,
                   "",
                   Steps({MessageBox(kOnlyOnceEthernet), WiFiAnswer(std::nullopt)}),
                   {2, 2, 2, "Maison", false, {}, {kOnlyOnceEthernet}}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(TriggerTest, RowZeroAndNoSelectionChangeNothing) {
  auto w = Open();
  AddSet(*w, "A", 3);
  AddSet(*w, "B");
  w->lb_Sets()->SetSelectedRowIndex(0);
  app.SavedChange = true;
  log.Clear();
  // Row 1 is stored for A, replacing its 3; going to row 0 afterwards must not clear it, so the
  // tag stays 1.
  w->PopupMenuTrigger()->SetSelectedRowIndex(1);
  w->PopupMenuTrigger()->SetSelectedRowIndex(0);  // row 0: nothing, even for a set with a trigger
  EXPECT_EQ(Tag(*w, 0), 1);
  // The choice of row 1 cleared the flag and wrote to the log, so both are reset before the second
  // half.
  app.SavedChange = true;
  log.Clear();
  w->lb_Sets()->SetSelectedRowIndex(-1);
  // With a set selected, row 5 would start the laptop check. The zero count of checks below shows
  // that the handler stops before it.
  w->PopupMenuTrigger()->SetSelectedRowIndex(5);  // no set selected: the menu keeps the row
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), 5);
  EXPECT_EQ(Tag(*w, 0), 1);
  EXPECT_EQ(Tag(*w, 1), std::nullopt);
  EXPECT_TRUE(app.SavedChange);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(portable.checks, 0);
}

// Two sets take GPS and a third takes Wi-Fi, with no refusal scripted, so the uniqueness rule must
// let the second GPS through.
TEST_F(TriggerTest, WiFiAndGPSServeAnyNumberOfSetsAndTheItemsListOpens) {
  auto w = Open();
  for (const char* name : {"A", "B", "C"}) AddSet(*w, name);
  // Three sets without a trigger leave the items list disabled; it opens once a trigger has been
  // stored for the selected set.
  EXPECT_FALSE(w->ListBox1()->Enabled());
  for (int64_t row : {0, 1}) {
    w->lb_Sets()->SetSelectedRowIndex(row);
    w->PopupMenuTrigger()->SetSelectedRowIndex(4);
  }
  w->lb_Sets()->SetSelectedRowIndex(2);
  AnswerWiFiDialog("Maison");
  // "Maison" is only part of the confirmation, which names the saved network. It must follow the
  // answer to the dialog, as that is the order shown.
  dialogs.ExpectMessageBox("Maison");
  w->PopupMenuTrigger()->SetSelectedRowIndex(2);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(Tag(*w, 0), 4);
  EXPECT_EQ(Tag(*w, 1), 4);
  EXPECT_EQ(Tag(*w, 2), 2);
  EXPECT_TRUE(w->ListBox1()->Enabled());
  // The count goes by trigger number: the two GPS rows count, the Wi-Fi row does not.
  EXPECT_EQ(Window1TestPeer::CountTriggerOccurrences(*w, 4), 2);
}

// The trigger is stored before the map window gives a position, so cancelling has nothing to undo:
// the set stays a GPS set without coordinates.
TEST_F(TriggerTest, GPSOpensTheMapWindowAndCancellingItKeepsTheTrigger) {
  auto w = Open();
  AddSet(*w, "Maison");
  w->lb_Sets()->SetSelectedRowIndex(0);
  app.SavedChange = true;
  w->PopupMenuTrigger()->SetSelectedRowIndex(4);
  std::shared_ptr<class Wnd_GPS> map = fw::ui::ImplicitInstance<class Wnd_GPS>::Current();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->CurrentSetName, "Maison");
  EXPECT_EQ(Tag(*w, 0), 4) << "stored while the map window is open";
  // The flag falls because the trigger was stored, not because the map window opened.
  EXPECT_FALSE(app.SavedChange);
  map->Btn_Cancel()->Press();
  EXPECT_TRUE(map->IsClosed());
  EXPECT_EQ(w->Sets().TriggerIndex("Maison"), 4);
  // nullopt means that no position was written, not even an empty one.
  EXPECT_EQ(w->Sets().StoredGPSCoords("Maison"), std::nullopt);
}

// The uniqueness rule looks at the rows now in the list. Once A is removed, B moves up to row 0
// and may take Ethernet; no refusal is scripted, and the tag confirms that the choice went
// through.
TEST_F(TriggerTest, ARemovedSetNoLongerCounts) {
  auto w = Open();
  AddSet(*w, "A", 3);
  AddSet(*w, "B");
  w->lb_Sets()->RemoveRowAt(0);
  w->lb_Sets()->SetSelectedRowIndex(0);
  w->PopupMenuTrigger()->SetSelectedRowIndex(3);
  EXPECT_EQ(Tag(*w, 0), 3);
}

// The locale goes to the base constructor so that it is set before a test opens the window and its
// texts are chosen.
class EnglishTriggerTest : public TriggerTest {
 protected:
  EnglishTriggerTest() : TriggerTest("en_US.UTF-8") {}
};

TEST_F(EnglishTriggerTest, TheQuestionNamesTheEnglishTriggerTheRefusalTheFrenchOne) {
  portable.answer = kDesktop;
  auto w = Open();
  AddSet(*w, "A", 3);
  AddSet(*w, "B");
  w->lb_Sets()->SetSelectedRowIndex(1);
  dialogs.ExpectMessageBox("The trigger 'Connexion Ethernet' can only appear once in the list.");
  // B has no trigger, so the refusal sends the menu back to row 0 and the next choice is again a
  // change of row.
  w->PopupMenuTrigger()->SetSelectedRowIndex(3);
  dialogs.ExpectDialog(DialogButton::Cancel, "The trigger 'Battery Power' is only available on a laptop.");
  w->PopupMenuTrigger()->SetSelectedRowIndex(6);
  EXPECT_TRUE(dialogs.Verify());
  // Entry 0 is the refusal's message box, so the laptop question is entry 1. Its parts are checked
  // here because the expectation covers just the message and the answer.
  const auto& question = dialogs.Shown().at(1).dialog;
  EXPECT_EQ(question.icon, fw::ui::DialogIcon::Question);
  EXPECT_EQ(question.explanation, "Do you want to add it anyway?");
  EXPECT_EQ(question.actionButton.caption, "Yes");
  EXPECT_EQ(question.cancelButton.caption, "No");
  EXPECT_TRUE(question.cancelButton.visible);
  // The question offers two ways out, yes or no; a third button would need handling of its own in
  // the trigger choice.
  EXPECT_FALSE(question.alternateActionButton.visible);
  EXPECT_FALSE(dialogs.Shown().at(1).attached);
}

// Compares the rules that count triggers, adding sets one by one so that each result builds on the
// rows before it.
TEST_F(TriggerTest, CountingOperations) {
  auto w = Open();
  EXPECT_TRUE(Window1TestPeer::CanHaveMultipleInstances(*w, 2));
  EXPECT_TRUE(Window1TestPeer::CanHaveMultipleInstances(*w, 4));
  for (int64_t i : {0, 1, 3, 5, 6, 7}) EXPECT_FALSE(Window1TestPeer::CanHaveMultipleInstances(*w, i)) << i;

  // One message is scripted for two validations: the first fails and shows it, the second passes
  // and must stay silent.
  dialogs.ExpectMessageBox("Au moins un déclencheur doit être configuré.");
  AddSet(*w, "A");
  EXPECT_FALSE(Window1TestPeer::ValidateTriggerConfiguration(*w));
  EXPECT_EQ(w->CountValidTriggers(), 0);
  // Tag 0 is enough for the validation to pass, yet CountValidTriggers leaves it out: the final
  // count of 1 is D alone, with A untagged, B at 0 and C not a number.
  AddSet(*w, "B", 0);
  EXPECT_TRUE(Window1TestPeer::ValidateTriggerConfiguration(*w));
  int64_t row = AddSet(*w, "C");
  // A tag that cannot be read as a number must not stop the count, so D in the row after it is
  // still reached.
  w->lb_Sets()->SetCellTagAt(row, 1, fw::Dictionary());  // no number: skipped
  AddSet(*w, "D", 6);
  EXPECT_EQ(w->CountValidTriggers(), 1);
  EXPECT_TRUE(dialogs.Verify());
}

}  // namespace
