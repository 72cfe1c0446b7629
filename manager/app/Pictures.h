#pragma once
// The Manager's bundled pictures, one accessor per picture, named after it. Each loads its
// picture on first use and keeps it for the rest of the run; a picture that is not found is
// looked up again at the next call.
#include <functional>
#include <string>

#include "fw/ui/Picture.h"

fw::ui::Picture notrigger();                      // trigger 1: none
fw::ui::Picture wifi();                           // trigger 2: Wi-Fi network
fw::ui::Picture rectangleconnectedtolinebelow();  // trigger 3: Ethernet path
fw::ui::Picture gpslocation();                    // trigger 4: GPS position
fw::ui::Picture powercordfill();                  // trigger 5: AC power
fw::ui::Picture battery100percentbolt();          // trigger 6: battery power
fw::ui::Picture wifi_64();                        // detection button of the Wi-Fi name dialog
fw::ui::Picture icon_32x32ic12();                 // the application icon

// The accessor's picture of that name; a null picture for a name no accessor has.
fw::ui::Picture BundlePictureNamed(const std::string& name);

// Tests: replaces the bundle look-up by name (nullptr goes back to the framework's), and
// forgets every picture kept so far.
using BundlePictureLoader = std::function<fw::ui::Picture(const std::string& name)>;
void SetBundlePictureLoaderForTesting(BundlePictureLoader loader);
void ForgetBundlePicturesForTesting();
