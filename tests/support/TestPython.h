#pragma once
// The Python interpreter that runs the local test servers: the one found when the build was
// configured, else python3 from PATH. Empty when there is none.
#include <QString>

QString TestPython();
