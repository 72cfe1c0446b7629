// Web addresses go to xdg-open, which hands them to the desktop's default browser. The
// address is one argument of the program (no shell), and the program runs detached.
#include <QString>
#include <memory>

#include "DetachedProcess.h"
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
    return linux_impl::StartDetached("xdg-open", {url});
  }
};

}  // namespace

template <>
std::unique_ptr<UrlOpener> CreateLinux<UrlOpener>() {
  return std::make_unique<LinuxUrlOpener>();
}

}  // namespace platform
