#pragma once
// The Python interpreter that runs the local test servers: the one found when the build was
// configured, else python3 from PATH. Empty when there is none.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

QString TestPython();

// Starts the script `name` of this folder (tests/support) on that interpreter with `args`, its
// standard error passed on, and returns the first line it prints (the ports it listens on).
// Throws, naming it `what`, when there is no interpreter or it prints nothing within 30 s.
QString StartSupportScript(QProcess& process, const QString& name, const QStringList& args, const std::string& what);
