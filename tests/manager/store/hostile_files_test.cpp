// The Manager's loader and writer on files that a careless or hostile user could leave: no
// regular file, too large, nested deeper than a save can write, a dangling link, a umask.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "StoreTestSupport.h"
#include "fw/Json.h"

namespace fs = std::filesystem;

namespace {

class HostileFiles : public StoreTest {
 protected:
  std::string DefaultPath() const { return DefaultFile().NativePath(); }
};

struct Hostile {
  const char* what;
  std::function<void(const std::string&)> make;
};

std::string Nested(int levels) {
  // The sets' own objects take four levels: the rest is the parameter's value.
  int inner = levels - 4;
  return R"({"loginSets": {"A": {"triggerIndex": 2, "triggerParams": {"ssid": )" + std::string(inner, '[') +
         std::string(inner, ']') + "}}}}";
}

const Hostile kRefused[] = {
    {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    {"over the size limit",
     [](const std::string& p) {
       WriteFile(p, "{}");
       fs::resize_file(p, static_cast<uintmax_t>(fw::kMaxTextFileSize) + 1);
     }},
    {"nested one level deeper than a save can write",
     [](const std::string& p) { WriteFile(p, Nested(fw::kMaxJSONNesting + 1)); }},
};

// At start the window reads the default file: none of these may hold it up.
TEST_F(HostileFiles, TheDefaultFileIsRefusedAtStartWithTheLoadersErrorLine) {
  for (const auto& h : kRefused) {
    SCOPED_TRACE(h.what);
    CloseWindows();
    log.Clear();
    fs::remove(DefaultPath());
    fs::create_directories(DefaultFile().Parent().NativePath());
    h.make(DefaultPath());
    auto w = OpenWindow();
    EXPECT_TRUE(log.HasPrefix("Erreur lors du chargement de la configuration : ")) << h.what;
    EXPECT_EQ(w->lb_Sets()->RowCount(), 0);
  }
}

TEST_F(HostileFiles, AChosenFileIsRefusedWithTheLoadersErrorLine) {
  auto w = OpenWindow();
  const std::string chosen = DefaultFile().Parent().Child("chosen.json").NativePath();
  fs::create_directories(DefaultFile().Parent().NativePath());
  for (const auto& h : kRefused) {
    SCOPED_TRACE(h.what);
    log.Clear();
    fs::remove(chosen);
    h.make(chosen);
    EXPECT_FALSE(w->LoadConfigurationFromJSON(fw::FolderItem(chosen)));
    EXPECT_TRUE(log.HasPrefix("Erreur lors du chargement de la configuration depuis " + chosen + " : ")) << h.what;
  }
}

// Whatever loads can be saved again.
TEST_F(HostileFiles, TheDeepestFileThatLoadsIsSavedBack) {
  WriteDefaultFile(Nested(fw::kMaxJSONNesting));
  auto w = OpenWindow();
  ASSERT_EQ(SetNames(*w), std::vector<std::string>{"A"});
  ASSERT_TRUE(w->SaveConfigurationToJSON());
  EXPECT_NO_THROW(fw::ParseJSON(ReadFile(DefaultPath())));
}

TEST_F(HostileFiles, ASaveThroughADanglingLinkCreatesTheFileItNamesWithTheUmasksMode) {
  fs::create_directories(DefaultFile().Parent().Child("real").NativePath());
  fs::create_symlink("real/Lumarel.json", DefaultPath());
  auto w = OpenWindow();
  AddSetRow(*w, "Maison", int64_t{1});
  mode_t old = ::umask(077);
  bool saved = w->SaveConfigurationToJSON();
  ::umask(old);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(fs::is_symlink(DefaultPath()));
  std::string real = DefaultFile().Parent().Child("real").Child("Lumarel.json").NativePath();
  EXPECT_EQ(ReadFile(real), ReadFile(DefaultPath()));
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
