// Web addresses go to xdg-open, which hands them to the desktop's default browser. The
// address is one argument of the program (no shell), and the program runs detached; it ends
// in failure when no browser takes the address.
#include <QString>
#include <memory>

#include "DetachedProcess.h"
#include "platform/Service.h"
#include "platform/UrlOpener.h"

namespace platform {
namespace {

class LinuxUrlOpener : public UrlOpener {
 public:
  bool OpenUrl(const std::string& url, std::function<void()> failed) override {
    // Only web addresses: an argument starting with "-" or naming a local file or another
    // scheme is never handed on.
    QString address = QString::fromStdString(url);
    if (!address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) &&
        !address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
      return false;
    return linux_impl::StartDetached("xdg-open", {url}, nullptr, {}, linux_impl::ReportFailure(std::move(failed)));
  }
};

}  // namespace

template <>
std::unique_ptr<UrlOpener> CreateLinux<UrlOpener>() {
  return std::make_unique<LinuxUrlOpener>();
}

}  // namespace platform
