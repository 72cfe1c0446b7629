#include "app/Pictures.h"

#include <QtGlobal>
#include <utility>
#include <vector>

// The pictures are compiled into the Manager's library; a static library needs its
// resources registered by hand before the first look-up.
static void RegisterPictureResources() {
  static bool done = false;
  if (!done) {
    Q_INIT_RESOURCE(pictures);
    done = true;
  }
}

namespace {

BundlePictureLoader& Loader() {
  static BundlePictureLoader loader;
  return loader;
}

fw::ui::Picture LoadFromBundle(const std::string& name) {
  if (Loader()) return Loader()(name);
  RegisterPictureResources();
  return fw::ui::Picture::FromBundle(name);
}

// One accessor's process-wide state: the first-use flag and the cache slot.
struct PictureSlot {
  bool used = false;
  fw::ui::Picture picture;
};

std::vector<PictureSlot*>& AllSlots() {
  static std::vector<PictureSlot*> slots;
  return slots;
}

PictureSlot& NewSlot() {
  auto* slot = new PictureSlot;  // lives for the whole run, like the pictures it keeps
  AllSlots().push_back(slot);
  return *slot;
}

fw::ui::Picture Take(PictureSlot& slot, const char* name) {
  if (!slot.used) {
    slot.used = true;
    slot.picture = fw::ui::Picture();
  }
  // A failure while loading leaves the slot empty and reaches the caller.
  if (slot.picture.IsNull()) slot.picture = LoadFromBundle(name);
  return slot.picture;
}

}  // namespace

#define LUMAREL_BUNDLE_PICTURE(accessor)  \
  fw::ui::Picture accessor() {            \
    static PictureSlot& slot = NewSlot(); \
    return Take(slot, #accessor);         \
  }

LUMAREL_BUNDLE_PICTURE(notrigger)
LUMAREL_BUNDLE_PICTURE(wifi)
LUMAREL_BUNDLE_PICTURE(rectangleconnectedtolinebelow)
LUMAREL_BUNDLE_PICTURE(gpslocation)
LUMAREL_BUNDLE_PICTURE(powercordfill)
LUMAREL_BUNDLE_PICTURE(battery100percentbolt)
LUMAREL_BUNDLE_PICTURE(wifi_64)
LUMAREL_BUNDLE_PICTURE(icon_32x32ic12)

#undef LUMAREL_BUNDLE_PICTURE

fw::ui::Picture BundlePictureNamed(const std::string& name) {
  static const std::pair<const char*, fw::ui::Picture (*)()> kAccessors[] = {
      {"notrigger", notrigger},
      {"wifi", wifi},
      {"rectangleconnectedtolinebelow", rectangleconnectedtolinebelow},
      {"gpslocation", gpslocation},
      {"powercordfill", powercordfill},
      {"battery100percentbolt", battery100percentbolt},
      {"wifi_64", wifi_64},
      {"icon_32x32ic12", icon_32x32ic12},
  };
  for (const auto& [accessorName, accessor] : kAccessors)
    if (name == accessorName) return accessor();
  return fw::ui::Picture();
}

void SetBundlePictureLoaderForTesting(BundlePictureLoader loader) { Loader() = std::move(loader); }

void ForgetBundlePicturesForTesting() {
  for (PictureSlot* slot : AllSlots()) *slot = PictureSlot();
}
