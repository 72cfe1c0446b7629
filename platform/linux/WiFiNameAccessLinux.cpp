/*
 * Supplies request objects whose Start and Stop do nothing, so a caller may call them in any
 * order, repeatedly or not at all, with the same result.
 */
#include "WiFiNameAccessLinux.h"

#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

class LinuxWiFiNameAccessRequest : public WiFiNameAccessRequest {
 public:
  void Start() override {}
  void Stop() override {}
};

}  // namespace

std::unique_ptr<WiFiNameAccessRequest> LinuxWiFiNameAccessService::CreateRequest() {
  return std::make_unique<LinuxWiFiNameAccessRequest>();
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::WiFiNameAccessService> platform::CreateLinux<platform::WiFiNameAccessService>() {
  return std::make_unique<platform::linux_impl::LinuxWiFiNameAccessService>();
}
