// A set's trigger parameters: the Wi-Fi name asked when Wi-Fi is chosen and edited again by
// a double press on the trigger icon, the map window prepared for a GPS set, and the
// double press on a set's name that starts renaming it.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>
#include <optional>
#include <string>

#include "TriggerTestSupport.h"
#include "triggers/MapWindowRequest.h"
#include "triggers/Wnd_GPS.h"

namespace {

// The callback runs while the input box is up, so the icon name is copied out into a local and the
// box is then dismissed with Button2; the comparison waits until the dialog is over.
TEST_F(TriggerTest, TheDialogShowsTheBundledWiFiPicture) {
  auto w = Open();
  AddSet(*w, "Maison");
  std::string picture;
  dialogs.ExpectModalWindow<Wnd_Inputbox>([&](Wnd_Inputbox& box) {
    picture = box.BevelButton_SSID()->Icon().SourceName();
    box.Button2()->Press();
  });
  // Index 2 is the Wi-Fi trigger. The result is ignored because this test is about the picture;
  // the next test checks what a dismissed box returns.
  Window1TestPeer::ConfigureTriggerBeforeAdd(*w, "Maison", 2);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(picture, "wifi_64");
}

// Both dialogs are answered with nullopt, a cancel, so ConfigureTriggerBeforeAdd returns false and
// the caller must not go on with the choice. "Maison" has a stored name and finds it in the field;
// "Bureau" has none and gets an empty one.
TEST_F(TriggerTest, ChoosingWiFiAsksWithTheStoredNameOrAnEmptyField) {
  auto w = Open();
  AddSet(*w, "Maison", 2, "Livebox-1234");
  AddSet(*w, "Bureau");
  std::string prompt, initial;
  ExpectWiFiDialog(dialogs, std::nullopt, &prompt, &initial);
  EXPECT_FALSE(Window1TestPeer::ConfigureTriggerBeforeAdd(*w, "Maison", 2));
  EXPECT_EQ(prompt, "Indiquez le nom du réseau Wi-Fi (SSID) pour l'ensemble 'Maison'");
  EXPECT_EQ(initial, "Livebox-1234");
  // The same two strings are filled again, so the prompt and field of the first dialog have to be
  // checked before this point.
  ExpectWiFiDialog(dialogs, std::nullopt, &prompt, &initial);
  EXPECT_FALSE(Window1TestPeer::ConfigureTriggerBeforeAdd(*w, "Bureau", 2));
  EXPECT_EQ(initial, "");
  EXPECT_TRUE(dialogs.Verify());
  // A cancel leaves the earlier name stored and marks nothing as unsaved: SavedChange is true when
  // there is nothing to save.
  EXPECT_EQ(w->Sets().StoredSSID("Maison"), "Livebox-1234");
  EXPECT_TRUE(app.SavedChange);
  // Other triggers need nothing; GPS goes on at once.
  for (int64_t index : {0, 1, 3, 4, 5, 6}) EXPECT_TRUE(Window1TestPeer::ConfigureTriggerBeforeAdd(*w, "Bureau", index));
  EXPECT_TRUE(app.SavedChange) << "the GPS step changes no flag";
}

// Calls the double press handler directly, with the state a click would have left behind. Column 0
// is the set's name and column 1 its trigger icon.
class DoublePress : public TriggerTest {
 protected:
  // Double press on the selected row's column.
  void Press(class Window1& w, int64_t row, int64_t column) {
    // The handler receives just the list, so the row has to come from the selection and the column
    // from mLastClickedColumn; both must be set before the call.
    w.lb_Sets()->SetSelectedRowIndex(row);
    Window1TestPeer::mLastClickedColumn(w) = column;
    w.lb_Sets_DoublePressed(*w.lb_Sets());
  }
};

// Both save buttons start disabled and SavedChange starts true, so the opposite values at the end
// can be put down to the edit. The new name goes straight into the set's stored parameters,
// without passing through the trigger menu.
TEST_F(DoublePress, OnAWiFiSetEditsTheNameAndEnablesSavingDirectly) {
  auto w = Open();
  AddSet(*w, "Maison", 2, "Ancien");
  w->Btn_SaveItems()->SetEnabled(false);
  w->SaveSetItem()->SetEnabled(false);
  app.SavedChange = true;
  std::string prompt, initial;
  ExpectWiFiDialog(dialogs, "Nouveau", &prompt, &initial);
  dialogs.ExpectMessageBox("SSID Wi-Fi modifié : Nouveau");
  Press(*w, 0, 1);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(prompt, "Modifier le nom du réseau Wi-Fi (SSID) pour l'ensemble 'Maison'");
  EXPECT_EQ(initial, "Ancien");
  EXPECT_EQ(w->Sets().StoredSSID("Maison"), "Nouveau");
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled()) << "even with an empty items list";
  EXPECT_TRUE(w->SaveSetItem()->Enabled());
  EXPECT_FALSE(app.SavedChange);
  // Editing the name leaves the trigger itself alone: the tag is still 2.
  EXPECT_EQ(Tag(*w, 0), 2);
}

// Sends real mouse events to the table's viewport instead of calling the handler, so the clicked
// column has to come from the clicks and not from the test.
TEST_F(DoublePress, ByTheUserOnTheTriggerIconOrTheName) {
  auto w = Open();
  AddSet(*w, "Maison", 2, "Ancien");
  QTableView* table = w->lb_Sets()->QtTable();
  auto centre = [&](int column) { return table->visualRect(table->model()->index(0, column)).center(); };
  ExpectWiFiDialog(dialogs, std::nullopt);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(1));
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre(1));
  EXPECT_TRUE(dialogs.Verify());
  // A double press on the icon must open the Wi-Fi dialog without also starting cell editing.
  EXPECT_FALSE(w->lb_Sets()->IsEditing());
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(0));
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre(0));
  EXPECT_TRUE(w->lb_Sets()->IsEditing());
  // Still the one dialog from the icon: the double press on the name started renaming and asked
  // nothing, although the set is a Wi-Fi one.
  EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// Two ways to give no name. A cancel is silent, while three blanks are refused with a message;
// after both, the old name, the disabled button and the flag are as before.
TEST_F(DoublePress, CancelOrBlanksChangeNothing) {
  auto w = Open();
  AddSet(*w, "Maison", 2, "Ancien");
  w->Btn_SaveItems()->SetEnabled(false);
  app.SavedChange = true;
  ExpectWiFiDialog(dialogs, std::nullopt);
  Press(*w, 0, 1);
  ExpectWiFiDialog(dialogs, "   ");
  dialogs.ExpectMessageBox("Le SSID ne peut pas être vide.");
  Press(*w, 0, 1);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(w->Sets().StoredSSID("Maison"), "Ancien");
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(app.SavedChange);
}

// Tag 9 lies outside the triggers used elsewhere in these tests and gets the same message as the
// known ones. The row loop runs to 6 because six tags are added, in row order.
TEST_F(DoublePress, TriggersWithoutParametersSaySo) {
  auto w = Open();
  for (int64_t tag : {0, 1, 3, 5, 6, 9}) AddSet(*w, "Jeu " + std::to_string(tag), tag);
  for (int64_t row = 0; row < 6; ++row) {
    dialogs.ExpectMessageBox("Ce type de déclencheur n'a pas de paramètres à configurer.");
    Press(*w, row, 1);
  }
  EXPECT_TRUE(dialogs.Verify());
}

// Four presses that must stay silent: row 0 has no tag, row 1 has the Wi-Fi tag but a blank name,
// row 2 would open the Wi-Fi dialog in column 1 but is pressed in column 2, and the last has no
// selected row.
TEST_F(DoublePress, NothingWithoutATagABlankNameAnotherColumnOrNoSelection) {
  auto w = Open();
  AddSet(*w, "Nouveau");  // no trigger yet
  AddSet(*w, "  ", 2);
  AddSet(*w, "Maison", 2, "Ancien");
  Press(*w, 0, 1);
  Press(*w, 1, 1);
  Press(*w, 2, 2);
  w->lb_Sets()->SetSelectedRowIndex(-1);
  Window1TestPeer::mLastClickedColumn(*w) = 1;
  w->lb_Sets_DoublePressed(*w->lb_Sets());
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_FALSE(w->lb_Sets()->IsEditing());
}

// A dictionary in the tag cannot be converted to a trigger number. The handler has to log the
// failure and stop there, without a dialog and without letting the error escape.
TEST_F(DoublePress, ATagThatIsNoNumberIsLogged) {
  auto w = Open();
  int64_t row = AddSet(*w, "Maison");
  w->lb_Sets()->SetCellTagAt(row, 1, fw::Dictionary());
  Press(*w, row, 1);
  EXPECT_TRUE(log.HasPrefix("Erreur de conversion triggerIndex: "));
  EXPECT_TRUE(dialogs.Shown().empty());
}

// The column decides before the trigger does: this set has the Wi-Fi tag, yet column 0 leads to
// renaming and not to the network name.
TEST_F(DoublePress, OnTheNameStartsRenamingInPlace) {
  auto w = Open();
  w->Show();
  AddSet(*w, "Maison", 2);
  Press(*w, 0, 0);
  EXPECT_TRUE(w->lb_Sets()->IsEditing());
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(DoublePress, OnAGPSSetOpensTheMapWindowForItInPlaceOfAnother) {
  auto w = Open();
  AddSet(*w, "Bureau", 4);
  AddSet(*w, "Maison", 4);
  // Only "Maison" gets a position, so the first press below covers a set without coordinates and
  // the second one with them.
  w->Sets().MergeTriggerParams("Maison", {{"latitude", "48.8566"}, {"longitude", "vide"}});
  app.SavedChange = true;

  Press(*w, 0, 1);
  EXPECT_TRUE(log.Has("currentCoords = NIL"));
  // Holding the shared pointer keeps the first window object alive after it closes. That allows
  // the later IsClosed check, and the comparison with the second window cannot be fooled by a
  // reused address.
  std::shared_ptr<class Wnd_GPS> first = fw::ui::ImplicitInstance<class Wnd_GPS>::Current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->CurrentSetName, "Bureau");
  EXPECT_EQ(first->Title(), "Coordonnées GPS - Bureau");
  EXPECT_EQ(first->InitialLatitudeText, "");
  EXPECT_EQ(first->TextField_Latitude()->Text(), "");

  Press(*w, 1, 1);
  EXPECT_TRUE(log.Has("lat = 48.8566"));
  EXPECT_TRUE(log.Has("lon = vide"));
  EXPECT_TRUE(first->IsClosed()) << "the window for Bureau gives way";
  std::shared_ptr<class Wnd_GPS> second = fw::ui::ImplicitInstance<class Wnd_GPS>::Current();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->CurrentSetName, "Maison");
  EXPECT_EQ(second->Title(), "Coordonnées GPS - Maison");
  EXPECT_EQ(second->InitialLatitudeText, "48.8566");
  // The initial text keeps the stored word as it is, while the visible field further down is not
  // filled from it.
  EXPECT_EQ(second->InitialLongitudeText, "vide");
  EXPECT_EQ(second->TextField_Latitude()->Text(), "48.8566");
  EXPECT_EQ(second->TextField_Longitude()->Text(), "") << "\"vide\" leaves the field alone";
  // The map window does not run modally, so the handler returns while it is open and a second
  // press can replace it.
  EXPECT_FALSE(second->IsModalRunning());
  EXPECT_TRUE(app.SavedChange) << "opening the map window changes no flag";
  EXPECT_TRUE(dialogs.Shown().empty());
}

// In stored, nullopt means no coordinates dictionary at all, which differs from a dictionary
// holding empty texts. The setName inside expected stays "" in the cases and is not compared; the
// test checks the name against "Maison" directly.
struct MapCase {
  const char* title;
  std::optional<std::pair<fw::Variant, fw::Variant>> stored;
  bool langFR;
  triggers::MapWindowRequest expected;
};

// GoogleTest finds this overload by argument lookup and prints the title in failure output instead
// of the raw bytes of the struct.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.title; }

// Needs no window or application fixture, since PrepareMapWindow takes its input as arguments and
// returns a request.
class MapWindowPreparation : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapWindowPreparation, TitleInitialTextsAndFields) {
  const MapCase& c = GetParam();
  std::optional<fw::Dictionary> coords;
  if (c.stored) {
    // Values go in as variants, so numbers reach PrepareMapWindow as numbers and the turning into
    // text is tested too: 48.5 gives "48.5" and -3 gives "-3".
    coords = fw::Dictionary();
    coords->SetValue("latitude", c.stored->first);
    coords->SetValue("longitude", c.stored->second);
  }
  triggers::MapWindowRequest got = triggers::PrepareMapWindow("Maison", coords, c.langFR);
  EXPECT_EQ(got.setName, "Maison");
  EXPECT_EQ(got.title, c.expected.title);
  EXPECT_EQ(got.initialLatitude, c.expected.initialLatitude);
  EXPECT_EQ(got.initialLongitude, c.expected.initialLongitude);
  // The field values are optional: "" writes an empty text, nullopt leaves the field untouched.
  EXPECT_EQ(got.latitudeField, c.expected.latitudeField);
  EXPECT_EQ(got.longitudeField, c.expected.longitudeField);
}

// Each expected list reads setName, title, the two initial texts, then the two field texts.
// Without a position the fields are "", but a stored "VIDE" or a stored empty text gives nullopt,
// so the case of the word does not matter. The titles become test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapWindowPreparation,
    ::testing::Values(MapCase{"NoPosition", std::nullopt, true, {"", "Coordonnées GPS - Maison", "", "", "", ""}},
                      MapCase{"StoredTexts",
                              std::pair<fw::Variant, fw::Variant>{"48.8566", "2.3522"},
                              false,
                              {"", "GPS Coordinates - Maison", "48.8566", "2.3522", "48.8566", "2.3522"}},
                      MapCase{"NumbersReadFromAFile",
                              std::pair<fw::Variant, fw::Variant>{48.5, -3},
                              true,
                              {"", "Coordonnées GPS - Maison", "48.5", "-3", "48.5", "-3"}},
                      MapCase{"VideLeavesTheFieldAlone",
                              std::pair<fw::Variant, fw::Variant>{"VIDE", ""},
                              true,
                              {"", "Coordonnées GPS - Maison", "VIDE", "", std::nullopt, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
