#include "TestPython.h"

#include <QFileInfo>
#include <QStandardPaths>

QString TestPython() {
  QString configured = QStringLiteral(LUMAREL_TEST_PYTHON);
  if (!configured.isEmpty() && QFileInfo(configured).isExecutable()) return configured;
  return QStandardPaths::findExecutable("python3");
}
