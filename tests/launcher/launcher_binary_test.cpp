// The real LMLauncher program, run with its home, configuration and session folders in a
// temporary folder: scripts opened in order with their delays, the log on standard error, the
// exit code; the idle program without configuration; one launcher per session.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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

}  // namespace
