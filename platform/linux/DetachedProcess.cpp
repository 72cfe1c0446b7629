#include "DetachedProcess.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform::linux_impl {

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  QStringList list;
  for (const auto& a : arguments) list << QString::fromStdString(a);
  process.setArguments(list);
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return true;
  if (error) *error = process.errorString().toStdString();
  return false;
}

}  // namespace platform::linux_impl
