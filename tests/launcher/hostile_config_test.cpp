// The launcher on configuration files that a careless or hostile user could leave: no
// regular file, too large, nested too deep, and names and paths that hold control
// characters.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "LauncherFixture.h"
#include "fw/Files.h"
#include "fw/Json.h"

namespace testing_launcher {
namespace {

namespace fs = std::filesystem;

class HostileConfiguration : public LauncherTest {};

// Each is refused at once with the reader's error line, and the launcher stays idle.
TEST_F(HostileConfiguration, FilesThatAreRefusedWithTheReadersErrorLine) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"over the size limit",
       [](const std::string& p) {
         std::ofstream(p) << "{}";
         fs::resize_file(p, static_cast<uintmax_t>(fw::kMaxTextFileSize) + 1);
       }},
      {"nested deeper than a save can write",
       [](const std::string& p) {
         std::string params(300, '[');
         params += std::string(300, ']');
         std::ofstream(p) << "{\"loginSets\": {\"A\": {\"triggerIndex\": 1, \"triggerParams\": {\"x\": " << params
                          << "}}}}";
       }},
      {"invalid UTF-8 in a name",
       [](const std::string& p) { std::ofstream(p) << "{\"loginSets\": {\"Caf\xE9\": {}}}"; }},
      {"a no-break space before the document",
       [](const std::string& p) { std::ofstream(p) << "\xC2\xA0{\"loginSets\": {\"A\": {\"triggerIndex\": 1}}}"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.reset();
    CapturedLines().clear();
    fs::remove(ConfigPath());
    c.make(ConfigPath());
    Start();
    ASSERT_EQ(Lines().size(), 2u) << ::testing::PrintToString(Lines());
    EXPECT_EQ(Lines()[1].rfind("Erreur lors du chargement de la configuration : ", 0), 0u) << Lines()[1];
    EXPECT_FALSE(Quit());
  }
}

// The path holds NUL: the system would read it only up to there and run the script, while
// the log would name "x". A set name with a line feed would forge a second line.
TEST_F(HostileConfiguration, ControlCharactersInPathsAndNamesMisleadNeitherTheLauncherNorTheLog) {
  std::string script = MakeFile("bin/script.sh");
  RunWith({R"("Matin\nDéclencheur activé pour : Soir": {"triggerIndex": 1, "items": [{"name": "s", "path": ")" +
           script + R"(\u0000/../x"}]})"});
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_TRUE(Has("Déclencheur activé pour : Matin\\nDéclencheur activé pour : Soir"));
  EXPECT_TRUE(Has("Fichier introuvable : " + script + "\\u0000/../x"));
  EXPECT_EQ(CountPrefix("Déclencheur activé pour : "), 1);
  EXPECT_TRUE(Quit());
}

}  // namespace
}  // namespace testing_launcher
