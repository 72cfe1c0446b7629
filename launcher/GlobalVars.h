#pragma once
// Results of the network path probes, written by the monitors' update events and read by
// the waiting checks on the same thread.
#include <memory>

#include "platform/NetworkPath.h"

namespace GlobalVars {

inline bool IsWiFi = false;
inline bool PathReceived = false;
inline std::unique_ptr<platform::PathMonitor> NetworkMonitor;
inline bool IsEthernet = false;
inline bool EthernetPathReceived = false;
inline std::unique_ptr<platform::PathMonitor> EthernetMonitor;

// Cancels and drops both monitors.
void Clear();

}  // namespace GlobalVars
