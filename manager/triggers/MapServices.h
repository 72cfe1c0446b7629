#pragma once
// What the map control of the map window is handed: its tiles, the user's position and the
// address look-up, each on the platform's service (the tile service, the location service
// shared with the launcher, the address search).
#include <functional>
#include <memory>

#include "fw/ui/MapView.h"

namespace triggers {

std::shared_ptr<fw::ui::MapTileLoader> PlatformTileLoader();
// Its failures are told in our own words, in the language `langFR` gives at that moment.
std::shared_ptr<fw::ui::MapLocationSource> PlatformLocationSource(std::function<bool()> langFR);
std::shared_ptr<fw::ui::MapAddressLookup> PlatformAddressLookup();

}  // namespace triggers
