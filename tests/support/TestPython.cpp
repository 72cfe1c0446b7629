/*
 * Picks an interpreter and launches a support script on it, blocking until its first complete line
 * of output arrives, which the caller gets as its result.
 */
#include "TestPython.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

QString TestPython() {
  QString configured = QStringLiteral(LUMAREL_TEST_PYTHON);
  // A configured interpreter that has since been removed falls through to the PATH search.
  if (!configured.isEmpty() && QFileInfo(configured).isExecutable()) return configured;
  return QStandardPaths::findExecutable("python3");
}

QString StartSupportScript(QProcess& process, const QString& name, const QStringList& args, const std::string& what) {
  QString python = TestPython();
  if (python.isEmpty()) throw std::runtime_error("python3 is not installed");
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // This folder by its absolute path: __FILE__ is relative under a compiler cache.
  process.start(python, QStringList{QStringLiteral(LUMAREL_TEST_SUPPORT "/") + name} + args);
  // A wake-up may bring only part of a line, so the 30 seconds apply to each wait, not to the
  // whole start.
  while (!process.canReadLine())
    if (!process.waitForReadyRead(30000)) throw std::runtime_error(what + " did not start");
  return QString::fromUtf8(process.readLine()).trimmed();
}
