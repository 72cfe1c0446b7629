// The real LMLauncher program, run with its home, configuration and session folders in a
// temporary folder: scripts opened in order with their delays, the log on standard error, the
// exit code; the idle program without configuration; one launcher per login; launchers started
// through an item, and a started-by mark that names no launcher; documents opened with their
// type's application on a desktop of the test's own; the command line; the user's process limit
// reached.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>

#include "PrivateDesktop.h"
#include "ProgramMarker.h"
#include "ScopedEnv.h"

namespace {

class LauncherBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    config = home.path() + "/config";
    ASSERT_TRUE(QDir().mkpath(config));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("XDG_SESSION_ID", "1");
    process.setProcessEnvironment(env);
    process.setProgram(LMLAUNCHER_PATH);
  }

  void TearDown() override {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }

  // Starts the launcher without a configuration, its 5-second check timer shortened to 100 ms,
  // and gives its log until it has said so: it then holds the session's lock and stays up.
  void StartIdle(QByteArray* log) {
    QProcessEnvironment env = process.processEnvironment();
    env.insert("LMLAUNCHER_TIMER_PERIOD_MS", "100");
    process.setProcessEnvironment(env);
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
    *log = ErrorsUntil(process, "Fichier de configuration introuvable");
  }

  // An executable script that leaves the marker `word`.ran, written under another name first
  // and renamed, so that it is never read half-written.
  QString Script(const QString& relative, const QString& word) {
    QString path = home.path() + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QString marker = home.path() + "/" + word + ".ran";
    f.write(("#!/bin/sh\necho " + word + " > '" + marker + ".tmp' && mv '" + marker + ".tmp' '" + marker + "'\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // The scripts among `words` that ran, once all have or after 10 seconds.
  QStringList Ran(const QStringList& words) {
    QElapsedTimer t;
    t.start();
    QStringList ran;
    while (t.elapsed() < 10000) {
      ran.clear();
      for (const QString& word : words)
        if (QFile::exists(home.path() + "/" + word + ".ran")) ran << word;
      if (ran == words) break;
      QThread::msleep(20);
    }
    return ran;
  }

  // What `p` wrote on standard error until `line` came, or for 10 seconds.
  static QByteArray ErrorsUntil(QProcess& p, const char* line) {
    QElapsedTimer t;
    t.start();
    QByteArray log;
    while (!log.contains(line) && t.elapsed() < 10000) {
      p.waitForReadyRead(100);
      log += p.readAllStandardError();
    }
    return log;
  }

  static QString Escaped(QString path) { return path.replace(" ", "\\\\ "); }  // JSON text of "\ "

  // The configuration: one set of trigger "None" holding `items`, in order.
  void WriteOneSet(const QStringList& items) {
    QStringList json;
    for (const QString& item : items) json << QString(R"({"path": "%1"})").arg(Escaped(item));
    QFile file(config + "/Lumarel.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(R"({"loginSets": {"Matin": {"triggerIndex": 1, "items": [%1]}}})").arg(json.join(", ")).toUtf8());
  }

  // The lines of a log file.
  static QStringList Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  // The launcher's messages, and those of the C library it quotes, are the English ones.
  ScopedEnglishMessages english;
  QTemporaryDir home;
  QString config;
  QProcess process;
};

TEST_F(LauncherBinary, OpensTheItemsOfEachFiringSetInOrderAndExitsWithZero) {
  QString first = Script("bin/first.sh", "first");
  QString second = Script("My Scripts/second.sh", "second");
  QString third = Script("bin/third.sh", "third");
  QString missing = home.path() + "/Nowhere Else/none.sh";
  QString json = QString(R"({
  "loginSets": {
    "Matin": {
      "triggerIndex": 1,
      "items": [
        {"name": "first", "path": "%1", "type": "Script Shell", "delay": 0, "hideWindow": false},
        {"name": "second", "path": "%2", "type": "Script Shell", "delay": 1, "hideWindow": true}
      ]
    },
    "Jamais": {"triggerIndex": 0, "items": [{"path": "%1"}]},
    "Soir": {
      "triggerIndex": 1,
      "items": [{"name": "missing", "path": "%3"}, {"name": "third", "path": "%4", "delay": 1}]
    }
  }
})")
                     .arg(first, Escaped(second), Escaped(missing), third);
  QFile file(config + "/Lumarel.json");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(json.toUtf8());
  file.close();

  QElapsedTimer elapsed;
  elapsed.start();
  process.start();
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_GE(elapsed.elapsed(), 2000);  // the two one-second delays
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);

  QString log = QString::fromUtf8(process.readAllStandardError());
  QStringList expected = {"=== AppLauncher Constructor appelé ===",
                          "Configuration chargée avec succès",
                          "Déclencheur activé pour : Matin",
                          "Application lancée : first.sh",
                          "Application lancée : second.sh",
                          "Déclencheur activé pour : Soir",
                          "Fichier introuvable : " + home.path() + "/Nowhere\\ Else/none.sh",
                          "Application lancée : third.sh",
                          "Aucune autorisation en attente - Fermeture immédiate",
                          "Tous les déclencheurs ont été traités - Fermeture de l'application"};
  QStringList lines = log.split('\n', Qt::SkipEmptyParts);
  qsizetype at = -1;
  for (const QString& line : expected) {
    qsizetype next = lines.indexOf(line);
    EXPECT_GT(next, at) << line.toStdString() << "\n" << log.toStdString();
    at = next;
  }
  EXPECT_FALSE(log.contains("Jamais"));

  EXPECT_EQ(Ran({"first", "second", "third"}), (QStringList{"first", "second", "third"}));
}

TEST_F(LauncherBinary, ALogReaderThatGoesAwayFirstDoesNotEndTheRun) {
  // `LMLauncher 2>&1 | head -n 1`: once head has its line and is gone, every later log line
  // meets a closed pipe; the items of both sets are still opened and the run ends normally.
  QString first = Script("bin/first.sh", "first");
  QString second = Script("bin/second.sh", "second");
  QString json = QString(R"({"loginSets": {
    "A": {"triggerIndex": 1, "items": [{"name": "first", "path": "%1"}]},
    "B": {"triggerIndex": 1, "items": [{"name": "second", "path": "%2"}]}
  }})")
                     .arg(first, second);
  QFile file(config + "/Lumarel.json");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(json.toUtf8());
  file.close();

  process.setProgram("bash");
  process.setArguments({"-c", R"("$0" 2>&1 | head -n 1; exit "${PIPESTATUS[0]}")", LMLAUNCHER_PATH});
  process.start();
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << "141 is the end by SIGPIPE";
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), "=== AppLauncher Constructor appelé ===\n");
  EXPECT_EQ(Ran({"first", "second"}), (QStringList{"first", "second"}));
}

TEST_F(LauncherBinary, WithoutAConfigurationStaysUpPastOneTimerPeriod) {
  // The timer's 5 seconds, shortened: several periods pass within the wait.
  QByteArray log;
  ASSERT_NO_FATAL_FAILURE(StartIdle(&log));
  // Several periods after its first pass, it is still up and has said nothing more.
  EXPECT_FALSE(process.waitForFinished(550));
  EXPECT_EQ(process.state(), QProcess::Running);
  log += process.readAllStandardError();
  EXPECT_EQ(QString::fromUtf8(log).split('\n', Qt::SkipEmptyParts),
            (QStringList{"=== AppLauncher Constructor appelé ===", "Fichier de configuration introuvable"}));
}

TEST_F(LauncherBinary, ASecondLauncherOfTheSessionEndsAtOnceAndTheLockGoesWithTheFirst) {
  // The first stays up, idle, without a configuration; its lines are written after it took
  // the lock.
  QByteArray firstLog;
  ASSERT_NO_FATAL_FAILURE(StartIdle(&firstLog));
  ASSERT_TRUE(firstLog.contains("Fichier de configuration introuvable")) << firstLog.toStdString();
  const QProcessEnvironment env = process.processEnvironment();

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(LMLAUNCHER_PATH, QStringList());
  ASSERT_TRUE(second.waitForFinished(10000)) << "the second launcher ends at once";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()).split('\n', Qt::SkipEmptyParts),
            QStringList{"LMLauncher tourne déjà dans cette session - Fermeture immédiate"});
  EXPECT_EQ(process.state(), QProcess::Running) << "the first one goes on";

  // Once the first has ended, the next launcher of the session runs.
  process.kill();
  ASSERT_TRUE(process.waitForFinished(10000));
  QProcess third;
  third.setProcessEnvironment(env);
  third.start(LMLAUNCHER_PATH, QStringList());
  ASSERT_TRUE(third.waitForStarted(10000));
  EXPECT_TRUE(ErrorsUntil(third, "Fichier de configuration introuvable").startsWith("=== AppLauncher Constructor appelé ==="));
  EXPECT_EQ(third.state(), QProcess::Running);
  third.kill();
  third.waitForFinished(5000);
}

TEST_F(LauncherBinary, ALauncherOfAnEarlierLoginLeavesTheNewLoginsLauncherRun) {
  // Login 1's launcher stays up idle (the user logged out; nothing ended it); login 2's runs.
  QByteArray firstLog;
  ASSERT_NO_FATAL_FAILURE(StartIdle(&firstLog));
  QProcessEnvironment env = process.processEnvironment();
  env.insert("XDG_SESSION_ID", "2");
  QProcess next;
  next.setProcessEnvironment(env);
  next.start(LMLAUNCHER_PATH, QStringList());
  ASSERT_TRUE(next.waitForStarted(10000));
  EXPECT_EQ(QString::fromUtf8(ErrorsUntil(next, "Fichier de configuration introuvable")).split('\n', Qt::SkipEmptyParts),
            (QStringList{"=== AppLauncher Constructor appelé ===", "Fichier de configuration introuvable"}));
  EXPECT_EQ(next.state(), QProcess::Running);
  EXPECT_EQ(process.state(), QProcess::Running);
  next.kill();
  next.waitForFinished(5000);
}

TEST_F(LauncherBinary, ALauncherStartedThroughAnItemOpensNothingAndSaysWhy) {
  // Every item leads back to the launcher its own way: a wrapper script, a shell's command, env,
  // a copy of the program. Each launcher so started writes one line and ends; a counter in the
  // scripts bounds the chain should it grow.
  const QString launcher = LMLAUNCHER_PATH;
  const QString guard = "echo >> \"$HOME/relaunches\"; [ $(wc -l < \"$HOME/relaunches\") -le 12 ] || exit 0\n";
  struct Way {
    const char* file;
    QString body;
  } ways[] = {{"wrapper.sh", "exec '" + launcher + "' \"$@\"\n"},
              {"shell.sh", "sh -c '\"$0\"' '" + launcher + "'\n"},
              {"env.sh", "exec env LC_ALL=C '" + launcher + "'\n"}};
  QStringList items;
  for (const Way& way : ways) {
    QString path = home.path() + "/bin/" + way.file;
    QDir().mkpath(home.path() + "/bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + guard + way.body).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    items << path;
  }
  QString copy = home.path() + "/bin/copy of the launcher";
  ASSERT_TRUE(QFile::copy(launcher, copy));
  items << copy;
  ASSERT_NO_FATAL_FAILURE(WriteOneSet(items));

  // The launchers it starts write to the same log.
  QString log = home.path() + "/log";
  process.setStandardErrorFile(log);
  process.start();
  ASSERT_TRUE(process.waitForStarted(10000));
  const QString why = QString("LMLauncher démarré par un élément de LMLauncher (processus %1) - Fermeture immédiate")
                          .arg(process.processId());
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0);
  QElapsedTimer t;
  t.start();
  while (Lines(log).count(why) < items.size() && t.elapsed() < 10000) QThread::msleep(20);
  QStringList lines = Lines(log);
  EXPECT_EQ(lines.count(why), items.size()) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.count("=== AppLauncher Constructor appelé ==="), 1) << lines.join("\n").toStdString();
}

// LMLAUNCHER_STARTED_BY left in an environment by something else names no running launcher: it
// is said to be ignored, and the pass runs. Only a running launcher's process id, or that of the
// launcher that last took the login's lock, ends the run at once.
TEST_F(LauncherBinary, OnlyARunningLauncherInStartedByEndsTheRun) {
  QString item = Script("bin/first.sh", "first");
  ASSERT_NO_FATAL_FAILURE(WriteOneSet({item}));
  // The process id of a program that has ended.
  QProcess ended;
  ended.start("/bin/sh", {"-c", "exit 0"});
  ASSERT_TRUE(ended.waitForStarted(10000));
  const QString dead = QString::number(ended.processId());
  ASSERT_TRUE(ended.waitForFinished(10000));
  // A launcher of another login, up and idle, without a configuration of its own.
  QTemporaryDir otherHome;
  QProcess idle;
  QProcessEnvironment idleEnv = process.processEnvironment();
  idleEnv.insert("HOME", otherHome.path());
  idleEnv.insert("XDG_CONFIG_HOME", otherHome.path());
  idleEnv.insert("XDG_RUNTIME_DIR", otherHome.path());
  idle.setProcessEnvironment(idleEnv);
  idle.start(LMLAUNCHER_PATH, QStringList());
  ASSERT_TRUE(idle.waitForStarted(10000));
  ASSERT_TRUE(
      ErrorsUntil(idle, "Fichier de configuration introuvable").contains("Fichier de configuration introuvable"));
  const QString live = QString::number(idle.processId());

  struct Case {
    QString value;
    QString line;  // the first line of the run
    bool runs;
  } cases[] = {
      {"1", "LMLAUNCHER_STARTED_BY ignoré : le processus 1 n'est pas un LMLauncher en cours - on continue", true},
      {"garbage", "LMLAUNCHER_STARTED_BY ignoré : sa valeur n'est pas un numéro de processus - on continue", true},
      {"12\nAutre ligne", "LMLAUNCHER_STARTED_BY ignoré : sa valeur n'est pas un numéro de processus - on continue",
       true},
      {dead, "LMLAUNCHER_STARTED_BY ignoré : le processus " + dead + " n'est pas un LMLauncher en cours - on continue",
       true},
      {live, "LMLauncher démarré par un élément de LMLauncher (processus " + live + ") - Fermeture immédiate", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    QFile::remove(home.path() + "/first.ran");
    QProcessEnvironment env = process.processEnvironment();
    env.insert("LMLAUNCHER_STARTED_BY", c.value);
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(LMLAUNCHER_PATH, QStringList());
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    QStringList lines = QString::fromUtf8(run.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), c.line);
    EXPECT_EQ(lines.contains("Application lancée : first.sh"), c.runs) << lines.join("\n").toStdString();
    if (c.runs) {
      EXPECT_EQ(Ran({"first"}), QStringList{"first"});
    }
  }
  EXPECT_FALSE(QFile::exists(home.path() + "/first.ran")) << "the last run opened nothing";
  idle.kill();
  idle.waitForFinished(5000);

  // A launcher that ended right after it started its last item is still believed: the login's
  // lock file names the launcher that took it last, here the last run that did its pass.
  QFile lock(home.path() + "/LMLauncher-1.lock");
  ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
  const QString last = QString::fromUtf8(lock.readAll()).trimmed();
  ASSERT_EQ(last.toInt() > 0, true) << last.toStdString();
  QProcessEnvironment env = process.processEnvironment();
  env.insert("LMLAUNCHER_STARTED_BY", last);
  QProcess run;
  run.setProcessEnvironment(env);
  run.start(LMLAUNCHER_PATH, QStringList());
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(
      QString::fromUtf8(run.readAllStandardError()).split('\n', Qt::SkipEmptyParts),
      QStringList{"LMLauncher démarré par un élément de LMLauncher (processus " + last + ") - Fermeture immédiate"});
  EXPECT_FALSE(QFile::exists(home.path() + "/first.ran"));
}

// A file that is no program opens with its type's application, which gets it as its argument;
// for a type no application opens, the run writes an error line in place of the launch.
TEST_F(LauncherBinary, ADocumentOpensWithItsApplicationOrGetsAnErrorLine) {
  PrivateDesktop desktop(home.path().toStdString());
  QProcessEnvironment env = process.processEnvironment();
  for (const auto& [name, value] : desktop.Environment()) {
    if (value)
      env.insert(QString::fromStdString(name), QString::fromStdString(*value));
    else
      env.remove(QString::fromStdString(name));
  }
  ASSERT_EQ(env.value("XDG_CONFIG_HOME"), config);  // the configuration beside the defaults
  env.insert("LC_ALL", "fr_FR.UTF-8");
  env.insert("LANG", "fr_FR.UTF-8");
  process.setProcessEnvironment(env);
  const QString note = home.path() + "/My Notes/today.lmnote";
  const QString orphan = home.path() + "/data.lmorphan";
  QDir().mkpath(home.path() + "/My Notes");
  for (const QString& path : {note, orphan}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("text");
  }
  QString after = Script("bin/after.sh", "after");
  ASSERT_NO_FATAL_FAILURE(WriteOneSet({note, orphan, after}));

  process.start();
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0);
  QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
  const QStringList expected = {"Application lancée : today.lmnote",
                                "Erreur lors du lancement : Aucune application n'ouvre le fichier « data.lmorphan ».",
                                "Application lancée : after.sh"};
  qsizetype at = -1;
  for (const QString& line : expected) {
    qsizetype next = lines.indexOf(line);
    EXPECT_GT(next, at) << line.toStdString() << "\n" << lines.join("\n").toStdString();
    at = next;
  }
  EXPECT_FALSE(lines.contains("Application lancée : data.lmorphan"));
  EXPECT_EQ(AwaitMarkerLines(desktop.Opened("viewer")), std::vector<std::string>{note.toStdString()});
  EXPECT_EQ(Ran({"after"}), QStringList{"after"});
}

TEST_F(LauncherBinary, ArgumentsStartNothingAndAnswerInTheRunsLanguage) {
  // -h or --help and --version answer and end; any other argument is a mistake, named, with
  // the usage (exit code 2). The texts follow the run's language.
  QString item = Script("bin/first.sh", "first");
  ASSERT_NO_FATAL_FAILURE(WriteOneSet({item}));
  const QString fr = "Usage : LMLauncher [-h | --help | --version]\n";
  const QString en = "Usage: LMLauncher [-h | --help | --version]\n";
  const QString version = "LMLauncher " LUMAREL_VERSION "\n";
  struct Case {
    const char* locale;
    QStringList arguments;
    int exitCode;
    QString out, err;
  } cases[] = {
      {"fr_FR.UTF-8", {"--help"}, 0, fr, ""},
      {"fr_FR.UTF-8", {"-h"}, 0, fr, ""},
      {"en_US.UTF-8", {"--help"}, 0, en, ""},
      {"en_US.UTF-8", {"-h"}, 0, en, ""},
      {"", {"--help"}, 0, en, ""},
      {"fr_FR.UTF-8", {"--version"}, 0, version, ""},
      {"en_US.UTF-8", {"--version"}, 0, version, ""},
      {"fr_FR.UTF-8", {"--verbose"}, 2, "", "LMLauncher : option inconnue « --verbose »\n" + fr},
      {"en_US.UTF-8", {"--verbose"}, 2, "", "LMLauncher: unknown option \u201C--verbose\u201D\n" + en},
      {"en_US.UTF-8", {"-x"}, 2, "", "LMLauncher: unknown option \u201C-x\u201D\n" + en},
      {"en_US.UTF-8", {""}, 2, "", "LMLauncher: unknown option \u201C\u201D\n" + en},
      {"fr_FR.UTF-8", {"--help", "--version"}, 2, "", "LMLauncher : argument en trop « --version »\n" + fr},
      {"en_US.UTF-8", {"-h", "-h"}, 2, "", "LMLauncher: unexpected argument \u201C-h\u201D\n" + en},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2").arg(c.locale, c.arguments.join(" ")).toStdString());
    QProcessEnvironment env = process.processEnvironment();
    env.insert("LC_ALL", c.locale);
    env.insert("LC_MESSAGES", c.locale);
    env.insert("LANG", c.locale);
    process.setProcessEnvironment(env);
    process.setArguments(c.arguments);
    process.start();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), c.out);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), c.err);
  }
  EXPECT_FALSE(QFile::exists(home.path() + "/first.ran")) << "no item was opened";
}

TEST_F(LauncherBinary, AnAnswerThatCannotBeWrittenIsAnError) {
  // `LMLauncher --help > /dev/full`: the answer is lost, so the run says so and fails.
  struct Case {
    const char* locale;
    const char* argument;
    QString err;
  } cases[] = {{"fr_FR.UTF-8", "--help", "LMLauncher : écriture impossible sur la sortie standard\n"},
               {"en_US.UTF-8", "-h", "LMLauncher: cannot write to standard output\n"},
               {"en_US.UTF-8", "--version", "LMLauncher: cannot write to standard output\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    QProcessEnvironment env = process.processEnvironment();
    env.insert("LC_ALL", c.locale);
    process.setProcessEnvironment(env);
    process.setStandardOutputFile("/dev/full");
    process.setArguments({c.argument});
    process.start();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), c.err);
  }
}

TEST_F(LauncherBinary, AtTheUsersProcessLimitEachItemSaysSoAndTheRunEnds) {
  // No process or thread can be made (ulimit -u): each item gets its own line, the run goes on
  // to its end and nothing crashes. The superuser is not held by the limit: it runs the
  // launcher as nobody.
  QString first = Script("bin/first.sh", "first");
  QString second = Script("bin/second.sh", "second");
  ASSERT_NO_FATAL_FAILURE(WriteOneSet({first, second}));
  for (const QString& script : {first, second}) QFile::setPermissions(script, QFileDevice::Permissions(0x7755));
  QStringList command = {"prlimit", "--nproc=1", "--", LMLAUNCHER_PATH};
  if (::geteuid() == 0) {
    command = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
    // nobody reads the configuration and writes the lock in the temporary home.
    QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(config, QFileDevice::Permissions(0x7777));
  }
  QProcessEnvironment env = process.processEnvironment();
  // The leak check needs a process of its own at the end.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
  process.setProcessEnvironment(env);
  process.setProgram(command.takeFirst());
  process.setArguments(command);
  process.start();
  ASSERT_TRUE(process.waitForFinished(30000));
  QString log = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << log.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << log.toStdString();
  QStringList lines = log.split('\n', Qt::SkipEmptyParts);
  for (const char* name : {"first.sh", "second.sh"})
    EXPECT_TRUE(lines.contains(QString("Erreur lors du lancement : The application “%1” could not be launched "
                                       "(Resource temporarily unavailable).")
                                   .arg(name)))
        << log.toStdString();
  EXPECT_TRUE(lines.contains("Tous les déclencheurs ont été traités - Fermeture de l'application")) << log.toStdString();
}

}  // namespace
