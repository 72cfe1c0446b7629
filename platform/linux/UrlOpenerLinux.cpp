// Web addresses open in the application that GIO names as the default for their scheme (the
// desktop's default browser), started as its desktop entry is started, with the address as
// one argument (no shell) and detached.
#include <QString>
#include <memory>

#include "DefaultApplicationLinux.h"
#include "platform/Service.h"
#include "platform/UrlOpener.h"

namespace platform {
namespace {

class LinuxUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const std::string& url) override {
    // Only web addresses: an argument starting with "-" or naming a local file or another
    // scheme is never handed on.
    QString address = QString::fromStdString(url);
    if (!address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) &&
        !address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
      return false;
    return linux_impl::OpenUriWithDefaultApplication(url).outcome.application.has_value();
  }
};

}  // namespace

template <>
std::unique_ptr<UrlOpener> CreateLinux<UrlOpener>() {
  return std::make_unique<LinuxUrlOpener>();
}

}  // namespace platform
