// The update check against a local HTTPS server (certificate made for the run): the bodies
// it judges, the failures of the request with their error numbers, the dialogs the user
// sees, the launcher badge and the web site; plus the text ordering it compares with and the
// minimum system version read from a bundle.
#include <gtest/gtest.h>

#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "ClosedPort.h"
#include "FakeHttpService.h"
#include "FakeLauncherBadge.h"
#include "FakeUrlOpener.h"
#include "HttpsTestServer.h"
#include "ScopedEnv.h"
#include "SharedServerTest.h"
#include "ShellTestEnv.h"
#include "app/App.h"
#include "app/BuildSettings.h"
#include "app/UpdateCheck.h"
#include "fw/Text.h"
#include "platform/Http.h"

namespace {

using fw::ui::DialogButton;
using fw::ui::DialogIcon;

// Runs the real menu command against a local server. RunCheck() points the command at an address,
// the dialogs it shows are answered from a script and recorded in env.dialogs, and the launcher
// badge and the browser are fakes that note their calls. A test therefore scripts its dialogs
// first, runs the check, then reads the records. The members rely on their order: the environment
// exists before the application, and each fake before the registration that refers to it.
class UpdateCheck : public SharedServerTest<TestServer> {
 protected:
  void SetUp() override {
    SharedServerTest::SetUp();
    // A fatal failure in the base SetUp() only leaves that function, so without this test the
    // lines below would go on without a usable server.
    if (HasFatalFailure()) return;
    // The server's certificate is made for the run and no system authority knows it; without this
    // file each request would fail in the TLS handshake.
    platform::Get<platform::HttpService>().SetExtraCaFile(server_->CaFile());
    app.Configure();  // the version data: 1.0.0
  }
  // Undoes SetUp(), so the run's certificate does not stay accepted after the test.
  void TearDown() override { platform::Get<platform::HttpService>().SetExtraCaFile(""); }

  // Address at which the server answers with the given status and body. Percent-encoding keeps the
  // body in one path segment, even with slashes, blanks or line ends: status 200 and "1.0.0\n" end
  // in "/echo/200/1.0.0%0A".
  static std::string EchoUrl(int status, const std::string& body) {
    return "https://127.0.0.1:" + std::to_string(server_->httpsPort) + "/echo/" + std::to_string(status) + "/" +
           QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(body))).toStdString();
  }
  // Runs the menu command with the update address set to `url`.
  bool RunCheck(const std::string& url) {
    // The variable holds only for this call; the previous state is back when the function returns.
    ScopedEnv address("LUMAREL_UPDATE_URL", url);
    return app._mnuCheckUpdate_Action();
  }
  // The last dialog shown (the outcome).
  const fw::ui::TestPresenter::Record& Outcome() const { return env.dialogs.Shown().back(); }

  // The requests go to the local server, or fail as they are, never through the caller's proxy.
  ScopedNoProxy noProxy;
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  platform::FakeLauncherBadge badge;
  platform::ScopedService<platform::LauncherBadge> badgeService{badge};
  platform::FakeUrlOpener browser;
  platform::ScopedService<platform::UrlOpener> browserService{browser};
};

// Each body leads to one of three outcomes. A newer version shows two dialogs, the question and
// then the outcome; the other two show the outcome alone.
TEST_F(UpdateCheck, BodiesAndWhatTheUserSees) {
  enum class Seen { Newer, UpToDate, Fault };
  struct Case {
    const char* what;
    int status;
    std::string body;
    Seen seen;
    // Used for Seen::Fault only, and empty otherwise.
    const char* faultMessage;
  };
  // The trimmed body is compared as text with 1.0.0, which is why "Beta" counts as newer: letters
  // sort after digits. The status plays no part, so a 404 with "2.0" is newer too. The limit of 10
  // characters applies after trimming: "  1.0.0.0001\r\n" has 14 characters, 10 of them left. For
  // the 4 KB cases, 5 characters and 4091 blanks make 4096 bytes, and one more blank makes 4097.
  const Case cases[] = {
      {"newer", 200, "1.0.1", Seen::Newer, ""},
      {"equal, with a line end", 200, "1.0.0\n", Seen::UpToDate, ""},
      {"leading part of the running version", 200, "1.0", Seen::UpToDate, ""},
      {"older", 200, "0.9", Seen::UpToDate, ""},
      {"exactly 10 characters", 200, "  1.0.0.0001\r\n", Seen::Newer, ""},
      {"11 characters", 200, "1.0.0.00001", Seen::Fault, "Réponse du serveur non reconnue"},
      {"an HTML error page", 200, "<html><body>Not found</body></html>", Seen::Fault,
       "Réponse du serveur non reconnue"},
      {"blanks and line ends only", 200, " \t\r\n \n", Seen::Fault, "Aucune réponse du serveur"},
      {"beginning with a capital letter", 200, "Beta", Seen::Newer, ""},
      {"beginning with a small letter", 200, "beta", Seen::Newer, ""},
      {"a short body with status 404", 404, "2.0", Seen::Newer, ""},
      {"an older short body with status 404", 404, "0.1", Seen::UpToDate, ""},
      // The answer is read up to 4 KB: blanks after the number up to that length are trimmed,
      // one byte more and the answer is not read at all.
      {"4 KB with blanks after the number", 200, "1.0.1" + std::string(4096 - 5, ' '), Seen::Newer, ""},
      {"4 KB and one byte", 200, "1.0.1" + std::string(4096 - 4, ' '), Seen::Fault,
       "Réponse du serveur non reconnue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one application and one set of records. Without clearing, the dialog counts
    // and the badge calls checked below would include those of earlier cases.
    env.dialogs.Clear();
    badge.calls.clear();
    // The question shows the version without its surrounding blanks and line ends, so the expected
    // text is trimmed as well.
    const std::string published = fw::Trim(c.body);
    // The question is answered with Cancel here, and the outcome dialog must still follow.
    if (c.seen == Seen::Newer)
      env.dialogs.ExpectDialog(DialogButton::Cancel, "Une version plus récente (" + published + ") est disponible.")
          .ExpectDialog(DialogButton::Action, "Une nouvelle version est disponible.");
    else if (c.seen == Seen::UpToDate)
      env.dialogs.ExpectDialog(DialogButton::Action, "Vous utilisez la dernière version actuellement disponible.");
    else
      env.dialogs.ExpectDialog(DialogButton::Action, c.faultMessage);

    EXPECT_TRUE(RunCheck(EchoUrl(c.status, c.body)));
    // Has to stop the test: Outcome() takes the last record, and there is none if no dialog was
    // shown.
    ASSERT_TRUE(env.dialogs.Verify());

    const auto& outcome = Outcome();
    EXPECT_EQ(outcome.captions, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(outcome.explanation.empty());
    switch (c.seen) {
      case Seen::Newer: {
        // The question is the first record; `outcome` is the dialog that came after it.
        const auto& newer = env.dialogs.Shown()[0];
        EXPECT_EQ(newer.dialog.explanation, "Vous utilisez actuellement la version 1.0.0.");
        EXPECT_EQ(newer.dialog.actionButton.caption, "Visiter le site");
        EXPECT_TRUE(newer.dialog.cancelButton.visible);
        EXPECT_FALSE(newer.dialog.alternateActionButton.visible);
        EXPECT_EQ(outcome.title, "Mise à jour disponible");
        EXPECT_EQ(outcome.dialog.icon, DialogIcon::Note);
        // Exactly one call, setting the count 1 on the application's desktop entry.
        EXPECT_EQ(badge.calls, (std::vector<std::pair<std::string, int64_t>>{{"lumarel.desktop", 1}}));
        break;
      }
      case Seen::UpToDate:
        EXPECT_EQ(env.dialogs.Shown().size(), 1u);
        EXPECT_EQ(outcome.title, "Votre logiciel est à jour");
        EXPECT_EQ(outcome.dialog.icon, DialogIcon::Note);
        EXPECT_TRUE(badge.calls.empty());
        break;
      case Seen::Fault:
        EXPECT_EQ(env.dialogs.Shown().size(), 1u);
        // The request itself succeeded and only its answer is unusable, so the number is 0, which
        // ErrorNumberOf() does not give for a failed request.
        EXPECT_EQ(outcome.title, "Erreur 0");
        EXPECT_EQ(outcome.message, c.faultMessage);
        EXPECT_EQ(outcome.dialog.icon, DialogIcon::Caution);
        EXPECT_TRUE(badge.calls.empty());
        break;
    }
  }
  // Cancelling the newer-version dialog never opens the site.
  EXPECT_TRUE(browser.opened.empty());
}

TEST_F(UpdateCheck, VisitTheSiteOpensTheWebSite) {
  // "1.2" is newer than "1.0.0" because the first difference, in the third character, is '2'
  // against '0'. The outcome dialog follows the visit as it follows a refusal.
  env.dialogs.ExpectDialog(DialogButton::Action, "Une version plus récente (1.2) est disponible.")
      .ExpectDialog(DialogButton::Action, "Une nouvelle version est disponible.");
  EXPECT_TRUE(RunCheck(EchoUrl(200, "1.2")));
  EXPECT_EQ(browser.opened, (std::vector<std::string>{WebSiteURL}));

  // A later check that finds nothing newer leaves the badge as it is.
  env.dialogs.ExpectDialog(DialogButton::Action, "Vous utilisez la dernière version");
  EXPECT_TRUE(RunCheck(EchoUrl(200, "1.0.0")));
  // The one call is from the first check; the second neither raises the count nor clears it.
  EXPECT_EQ(badge.calls.size(), 1u);
}

// Real failures of the connection. Those with a number known to the command get a title in words
// and advice; the time-out shows its number and no advice.
TEST_F(UpdateCheck, FailuresOfTheRequest) {
  struct Case {
    const char* what;
    std::string url;
    int64_t timeoutMs;
    const char* title;
    const char* explanation;
  };
  // The .invalid domain is reserved and never resolves, so the second case does not depend on the
  // network. The silent server gets 100 ms instead of 10 seconds, which keeps the wait short.
  const Case cases[] = {
      {"refused port", "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/v.txt", 10000, "Erreur de connexion",
       "Essayez de fermer puis rouvrir l'application ou redémarrez l'appareil."},
      {"unresolvable host", "https://no-such-host.invalid/auto-update/lumarel/version.txt", 10000,
       "Erreur de connexion", "Vérifiez que le serveur est en ligne ou réessayez ultérieurement."},
      {"a server that never answers", "https://127.0.0.1:" + std::to_string(server_->silentPort) + "/v.txt", 100,
       "Erreur -1001", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.dialogs.Clear();
    app.UpdateTimeoutMs = c.timeoutMs;
    // No text is expected here because the message is worded by the platform and can differ
    // between systems.
    env.dialogs.ExpectDialog(DialogButton::Action);
    EXPECT_TRUE(RunCheck(c.url));
    ASSERT_EQ(env.dialogs.Shown().size(), 1u);
    const auto& d = Outcome();
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(d.explanation, c.explanation);
    EXPECT_FALSE(d.message.empty());  // the platform's wording
    EXPECT_EQ(d.dialog.icon, DialogIcon::Caution);
    EXPECT_EQ(d.captions, (std::vector<std::string>{"OK"}));
  }
  // The calls are not cleared between the cases, so this covers all of them.
  EXPECT_TRUE(badge.calls.empty());
}

// Takes back the certificate file that SetUp() gave, so the same server is no longer accepted. The
// body would announce a newer version; the untouched badge shows that it was not used.
TEST_F(UpdateCheck, AnUntrustedCertificateIsAFailureOfItsOwn) {
  platform::Get<platform::HttpService>().SetExtraCaFile("");
  env.dialogs.ExpectDialog(DialogButton::Action);
  EXPECT_TRUE(RunCheck(EchoUrl(200, "9.9")));
  EXPECT_EQ(Outcome().title, "Erreur -1200");
  EXPECT_TRUE(badge.calls.empty());
}

// The scripted HTTP service: the request as sent, and failures no local server can cause.
class UpdateCheckScripted : public ::testing::Test {
 protected:
  void SetUp() override { app.Configure(); }
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  // Replaces the real HTTP service for the whole test, so no request leaves the process. It is
  // declared before its registration and so outlives it.
  platform::FakeHttpService http;
  platform::ScopedService<platform::HttpService> httpService{http};
  platform::FakeLauncherBadge badge;
  platform::ScopedService<platform::LauncherBadge> badgeService{badge};
};

TEST_F(UpdateCheckScripted, TheRequestGoesToTheUpdateHostWithATenSecondTimeOut) {
  // Without the variable the command uses its built-in address; a value set in the caller's
  // environment would send the request elsewhere.
  ScopedEnv noAddress("LUMAREL_UPDATE_URL", nullptr);
  const std::string url = std::string("https://") + UpdateHost + "/auto-update/lumarel/version.txt";
  http.ScriptBody(url, "1.0.0");
  env.dialogs.ExpectDialog(DialogButton::Action, "Vous utilisez la dernière version");
  EXPECT_TRUE(app._mnuCheckUpdate_Action());
  // One request and no second try. It must hold before the first element is read.
  ASSERT_EQ(http.requests.size(), 1u);
  const platform::HttpRequest& r = http.requests[0].request;
  EXPECT_EQ(r.url, url);
  EXPECT_EQ(r.timeoutMs, 10000);
  // With redirects off, the answer judged is the one given by the address asked, not by another it
  // points to.
  EXPECT_FALSE(r.followRedirects);
  EXPECT_TRUE(r.headers.empty());
  // The request is synchronous, so the outcome is already on record when the command returns and
  // the tests need not wait.
  EXPECT_FALSE(http.requests[0].async);
}

TEST_F(UpdateCheckScripted, NoNetworkExplainsOnTwoLines) {
  ScopedEnv address("LUMAREL_UPDATE_URL", "https://updates.test/v.txt");
  platform::HttpResponse offline;
  // The failure decides the title and the advice, while errorText becomes the message of the
  // dialog.
  offline.failure = platform::HttpFailure::NoNetwork;
  offline.errorText = "Network unreachable";
  http.Script("https://updates.test/v.txt", offline);
  env.dialogs.ExpectDialog(DialogButton::Action, "Network unreachable");
  EXPECT_TRUE(app._mnuCheckUpdate_Action());
  const auto& d = env.dialogs.Shown()[0];
  EXPECT_EQ(d.title, "Erreur de connexion");
  EXPECT_EQ(d.explanation, std::string("Vérifiez votre connexion filaire ou Wi-Fi") + fw::EndOfLine() +
                               "Vérifiez les paramètres de votre pare-feu.");
}

TEST(UpdateCheckPieces, ErrorNumbersOfTheFailures) {
  using F = platform::HttpFailure;
  EXPECT_EQ(app::ErrorNumberOf(F::HostNotFound), -1003);
  EXPECT_EQ(app::ErrorNumberOf(F::ConnectionRefused), -1004);
  // Shares its number with a refused connection, so the two cannot be told apart by number.
  EXPECT_EQ(app::ErrorNumberOf(F::HostUnreachable), -1004);
  EXPECT_EQ(app::ErrorNumberOf(F::NoNetwork), -1009);
  // Every other failure keeps a number of its own, outside the three named ones.
  for (F other : {F::TimedOut, F::TlsFailed, F::Cancelled, F::Other}) {
    // The time-out and the TLS failure appear with theirs in the titles above, -1001 and -1200.
    // Zero stays free for answers that are not recognised.
    int64_t n = app::ErrorNumberOf(other);
    EXPECT_NE(n, 0);
    EXPECT_NE(n, -1003);
    EXPECT_NE(n, -1004);
    EXPECT_NE(n, -1009);
  }
}

TEST(UpdateCheckPieces, TextOrderingIsCharacterByCharacterIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // The first differing character decides, not the value of the number: "1.10" comes before "1.9"
  // because '1' is less than '9'. When one text is the beginning of the other, the shorter comes
  // first, so "1.0" is older than "1.0.0".
  const Case cases[] = {
      {"1.10", "1.9", -1}, {"1.0", "1.0.0", -1}, {"1.0.1", "1.0.0", 1}, {"0.9", "1.0.0", -1}, {"a", "1.0.0", 1},
      {"A", "1.0.0", 1},   {"BETA", "beta", 0},  {"1.0.0", "1.0.0", 0}, {"é", "z", 1},        {"", "1", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(app::CompareText(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(UpdateCheckPieces, MinimumSystemVersionOfABundle) {
  QTemporaryDir dir;
  fw::FolderItem bundle(dir.path().toStdString());
  // Each call replaces the whole property list. The file is closed when the lambda ends, so its
  // content is on disk before the bundle is read.
  auto write = [&](const std::string& text) {
    QFile f(dir.path() + "/Info.plist");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
  };
  EXPECT_EQ(app::MinimumSystemVersionOfBundle(bundle), "[Inconnu]");  // no property list

  // Another key with its own string comes first, so the value must be the one that follows
  // LSMinimumSystemVersion and not simply the first string found.
  write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleShortVersionString</key><string>1.0</string>
  <key>LSMinimumSystemVersion</key>
  <string>12.0</string>
</dict></plist>)");
  EXPECT_EQ(app::MinimumSystemVersionOfBundle(bundle), "12.0");

  write("<dict><key>CFBundleName</key><string>Lumarel</string></dict>");
  EXPECT_EQ(app::MinimumSystemVersionOfBundle(bundle), "[Inconnu]");
  // A key that is present with an empty value gives the same placeholder as a missing key or a
  // missing file.
  write("<dict><key>LSMinimumSystemVersion</key><string></string></dict>");
  EXPECT_EQ(app::MinimumSystemVersionOfBundle(bundle), "[Inconnu]");
}

TEST(UpdateCheckPieces, TheLinuxBundleHasNoPropertyList) {
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  // Asks the application about its own bundle, through the method rather than the function tested
  // above, and gets the placeholder instead of an error.
  EXPECT_EQ(app.GetMinimumMacOSVersion(), "[Inconnu]");
}

}  // namespace
