// The map window's form: its settings, its twelve controls with their fixed properties and
// hook-ups, the accessor of the single instance, and the labels' opening handlers.
#include <memory>

#include "triggers/Wnd_GPS.h"


// Builds the map window in two steps, window settings first and then the controls, and hands it
// out through one accessor. The control names given here are the keys by which the class's control
// accessors find them, so both must change together. Captions that depend on the language are left
// out and set when the window opens. The word class in the return type is required because the
// function has the same name as the type and hides it.
std::shared_ptr<class Wnd_GPS> Wnd_GPS() { return fw::ui::ImplicitInstance<class Wnd_GPS>::Get(); }

Wnd_GPS::Wnd_GPS() {
  Layout();
  CreateControls();
}

void Wnd_GPS::Layout() {
  SetType(0);
  // The controls are placed at fixed positions for this size: the map starts at 20 and is 630
  // wide, ending at 650, which leaves a margin of 20. A new size therefore needs new bounds below.
  SetSize(670, 570);
  SetMinimumSize(64, 64);
  SetMaximumSize(32000, 32000);
  SetResizable(false);
  SetHasCloseButton(true);
  SetHasMinimizeButton(false);
  SetHasMaximizeButton(false);
  SetHasFullScreenButton(false);
  SetFullScreen(false);
  SetPlacement(fw::ui::WindowPlacement::MainScreen);
  SetHasBackgroundColor(false);
  SetVisible(true);
}

void Wnd_GPS::CreateControls() { _CreateControls0(); }

void Wnd_GPS::_CreateControls0() {
  // Tab order follows creation order: the map gets 0, the address field 1, and so on up to 11 for
  // the second label. Moving a block or inserting one renumbers the controls after it.
  int64_t tab = 0;

  auto* map = AddControl<fw::ui::MapView>("Map");
  map->SetBounds(20, 52, 630, 354);
  map->SetTabIndex(tab++);
  map->Opening.Connect(this, &Wnd_GPS::Map_Open);
  map->DidUpdateUserLocation = [this](const fw::ui::MapCoordinate& c) { Map_didUpdateUserLocation(c); };
  map->RegionDidChange.Connect(this, &Wnd_GPS::Map_regionDidChangeAnimated);
  map->DidFailToLocateUser = [this](const std::string& e) { Map_didFailToLocateUserWithError(e); };
  map->RegionWillChange.Connect(this, &Wnd_GPS::Map_regionWillChangeAnimated);
  map->MouseDown.Connect(this, &Wnd_GPS::Map_MouseDown);

  auto* address = AddControl<fw::ui::TextField>("addressTextField");
  address->SetBounds(20, 20, 423, 22);
  address->SetTabIndex(tab++);
  // The returned bool tells the field whether the key was dealt with, so the lambda must pass it
  // on.
  address->KeyDown = [this](const std::string& key) { return addressTextField_KeyDown(key); };

  auto* segments = AddControl<fw::ui::SegmentedControl>("SegmentedControl1");
  segments->SetBounds(20, 418, 377, 24);
  segments->SetTabIndex(tab++);
  // The order matters: the segment's index is cast directly to the map type when the user picks
  // one, so "Satellite" must stay at 1 as long as that type has the value 1.
  for (const char* title : {"Standard", "Satellite", "Hybrid"}) segments->AddSegment(title, 125);
  segments->SizeToFit();
  segments->Opening.Connect(this, &Wnd_GPS::SegmentedControl1_Open);
  segments->Action.Connect(this, &Wnd_GPS::SegmentedControl1_Action);

  auto* ok = AddControl<fw::ui::PushButton>("Btn_Ok");
  ok->SetBounds(525, 523, 120, 20);
  ok->SetCaption("OK");
  ok->SetTabIndex(tab++);
  // Return presses OK when the focus is outside the address field (whose own key handler
  // takes Return): of the three buttons flagged as default, the toolkit keeps one.
  ok->SetDefault(true);
  ok->Pressed.Connect(this, &Wnd_GPS::Btn_Ok_Pressed);

  auto* cancel = AddControl<fw::ui::PushButton>("Btn_Cancel");
  cancel->SetBounds(393, 523, 120, 20);
  cancel->SetTabIndex(tab++);
  cancel->SetCancel(true);
  cancel->Pressed.Connect(this, &Wnd_GPS::Btn_Cancel_Pressed);

  // Both coordinate fields share everything but name and left edge. The first spans 20 to 170, and
  // the second starts 12 further on, at 182.
  auto coordinateField = [&](const char* name, int64_t left) {
    auto* f = AddControl<fw::ui::TextField>(name);
    f->SetBackgroundColor(fw::ui::PaletteColor(fw::ui::PaletteRole::Base));
    f->SetTextColor(fw::ui::PaletteColor(fw::ui::PaletteRole::Text));
    f->SetBounds(left, 489, 150, 22);
    f->SetTabIndex(tab++);
    return f;
  };
  coordinateField("TextField_Latitude", 20)->KeyUp.Connect(this, &Wnd_GPS::TextField_Latitude_KeyUp);
  coordinateField("TextField_Longitude", 182)->KeyUp.Connect(this, &Wnd_GPS::TextField_Longitude_KeyUp);

  auto* myLocation = AddControl<fw::ui::PushButton>("Btn_MyLocation");
  myLocation->SetBounds(460, 422, 190, 20);
  myLocation->SetTabIndex(tab++);
  myLocation->Pressed.Connect(this, &Wnd_GPS::Btn_MyLocation_Pressed);

  auto* search = AddControl<fw::ui::PushButton>("SearchButton");
  search->SetBounds(455, 20, 190, 20);
  search->SetTabIndex(tab++);
  search->Pressed.Connect(this, &Wnd_GPS::SearchButton_Pressed);

  auto* apply = AddControl<fw::ui::PushButton>("Btn_ApplyCoord");
  apply->SetBounds(20, 523, 312, 20);
  apply->SetTabIndex(tab++);
  // Starts disabled, since there is nothing typed to apply; a key released in either coordinate
  // field enables it.
  apply->SetEnabled(false);
  apply->Pressed.Connect(this, &Wnd_GPS::Btn_ApplyCoord_Pressed);

  auto label = [&](const char* name, int64_t left) {
    auto* l = AddControl<fw::ui::Label>(name);
    l->SetTextColor(fw::ui::PaletteColor(fw::ui::PaletteRole::WindowText));
    l->SetBounds(left, 464, 150, 20);
    // The name is a plain character pointer, so it is compared through a std::string; comparing it
    // with the literal directly would compare addresses.
    l->SetText(name == std::string("Label1") ? "Latitude" : "Longitude");
    l->SetAllowFocus(false);
    l->SetTabIndex(tab++);
    return l;
  };
  label("Label1", 20)->Opening.Connect(this, &Wnd_GPS::Label1_Opening);
  label("Label2", 182)->Opening.Connect(this, &Wnd_GPS::Label2_Opening);
}

void Wnd_GPS::Label1_Opening() { Label1()->SetFontSize(10); }

void Wnd_GPS::Label2_Opening() { Label2()->SetFontSize(10); }
