/*
 * Forwards each call to the private member of the same name on the window the test passes in, and
 * keeps no state of its own. State accessors that return a plain reference let a test set up a
 * situation directly; the others only let it look. Operations run the window's real code, so their
 * effects show in the window and its store afterwards.
 */
#pragma once
// Reaches the main window's private state and operations, for every test of the Manager (one
// definition, since the tests of a folder share one program).
#include <cstdint>
#include <optional>
#include <string>

#include "window/Window1.h"

// Access depends on Window1 naming this class as a friend, so the two names must change together.
class Window1TestPeer {
 public:
  // State.
  static int64_t& mLastClickedColumn(class Window1& w) { return w.mLastClickedColumn; }
  // A live view of the member: copy it before an operation if the old value is to be compared with
  // the new.
  static const std::string& mOldSetName(const class Window1& w) { return w.mOldSetName; }
  static std::string& lastSelectedSet(class Window1& w) { return w.lastSelectedSet; }
  static int64_t mDraggedRowIndex(const class Window1& w) { return w.mDraggedRowIndex; }
  static bool HasDraggedRowData(const class Window1& w) { return w.mDraggedRowData.has_value(); }
  // Gives the optional itself, so a test can point the window at another file or reset it to none.
  static std::optional<fw::FolderItem>& mCurrentConfigFile(class Window1& w) { return w.mCurrentConfigFile; }
  static bool HasCurrentConfigFile(const class Window1& w) { return w.mCurrentConfigFile.has_value(); }

  // The list of sets and the store.
  static void MoveListBoxRow(class Window1& w, int64_t from, int64_t to) { w.MoveListBoxRow(from, to); }
  static void SaveCurrentSetItems(class Window1& w, const std::string& name) { w.SaveCurrentSetItems(name); }
  static void LoadSetItems(class Window1& w, const std::string& name) { w.LoadSetItems(name); }
  // Both arguments are strings, so swapping the set's name and the SSID would still compile.
  static void SaveWiFiSSID(class Window1& w, const std::string& name, const std::string& ssid) {
    w.SaveWiFiSSID(name, ssid);
  }
  static std::string GetStoredWiFiSSIDFromData(class Window1& w, const std::string& name) {
    return w.GetStoredWiFiSSIDFromData(name);
  }
  static std::string GetWiFiSSIDForSet(class Window1& w, const std::string& name) { return w.GetWiFiSSIDForSet(name); }
  static std::optional<fw::Dictionary> GetGPSCoordsForSet(class Window1& w, const std::string& name) {
    return w.GetGPSCoordsForSet(name);
  }
  static std::string GetTriggerName(class Window1& w, int64_t index) { return w.GetTriggerName(index); }

  // Triggers.
  static bool ConfigureTriggerBeforeAdd(class Window1& w, const std::string& name, int64_t index) {
    return w.ConfigureTriggerBeforeAdd(name, index);
  }
  static bool CanHaveMultipleInstances(class Window1& w, int64_t index) { return w.CanHaveMultipleInstances(index); }
  static int64_t CountTriggerOccurrences(class Window1& w, int64_t index) { return w.CountTriggerOccurrences(index); }
  static bool isMacBook(class Window1& w) { return w.isMacBook(); }
  static bool ValidateTriggerConfiguration(class Window1& w) { return w.ValidateTriggerConfiguration(); }
};
