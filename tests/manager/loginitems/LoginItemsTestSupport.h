#pragma once
// The main window over the session's real login items: autostart entries in the test's
// temporary XDG_CONFIG_HOME, and real files to point at (application bundles in
// ~/Applications, an ELF program, a script, a document), with sets loaded from a
// configuration file as the user's would be.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>

#include "../../../platform/linux/LoginItemsXdg.h"
#include "../store/StoreTestSupport.h"
#include "platform/LoginItems.h"

namespace fs = std::filesystem;

class LoginItemsTest : public StoreTest {
 protected:
  explicit LoginItemsTest(const std::string& locale = "fr_FR.UTF-8") : StoreTest(locale) {
    home = std::getenv("HOME");
    autostart = fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("autostart").NativePath();
    alpha = Bundle("Alpha");
    myApp = Bundle("My App");
    beta = Program(home / "bin" / "beta");
    script = WriteFile(home / "scripts" / "run.sh", "#!/bin/sh\nexit 0\n", true);
    applescript = WriteFile(home / "scripts" / "hello.scpt", "display dialog \"hello\"\n", false);
    notes = WriteFile(home / "doc" / "notes.txt", "notes\n", false);
  }

  // The temporary home goes with every file in it, also those whose names are not UTF-8,
  // which the temporary folder's own removal passes over.
  ~LoginItemsTest() override {
    CloseWindows();
    w.reset();
    std::error_code error;
    fs::remove_all(home, error);
  }

  static std::string WriteFile(const fs::path& p, const std::string& text, bool executable) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    ::chmod(p.c_str(), executable ? 0755 : 0644);
    return p.string();
  }
  // An executable ELF file (its magic number is all the application test reads).
  static std::string Program(const fs::path& p) {
    return WriteFile(p,
                     std::string("\x7f"
                                 "ELF\x02\x01\x01",
                                 7) +
                         std::string(64, '\0'),
                     true);
  }
  // ~/Applications/<name>.app holding its executable.
  std::string Bundle(const std::string& name) {
    fs::path bundle = home / "Applications" / (name + ".app");
    Program(bundle / name);
    return bundle.string();
  }

  static std::string Escaped(const std::string& path) { return fw::ReplaceAll(path, " ", "\\ "); }
  static std::string Json(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  }
  struct Item {
    std::string name;
    std::optional<std::string> path;  // a native path, escaped when written; nothing: no key
    std::string type = "Application";
  };
  static std::string ItemJson(const Item& i) {
    std::string out = "{\"name\":" + Json(i.name);
    if (i.path) out += ",\"path\":" + Json(Escaped(*i.path));
    return out + ",\"type\":" + Json(i.type) + ",\"delay\":0,\"hideWindow\":false}";
  }
  // Writes the default configuration with these sets (trigger "None") and opens the window,
  // which loads it and selects the first set.
  void OpenWithSets(const std::vector<std::pair<std::string, std::vector<Item>>>& sets) {
    std::string text = "{\"loginSets\":{";
    for (size_t s = 0; s < sets.size(); ++s) {
      if (s) text += ",";
      text += Json(sets[s].first) + ":{\"triggerIndex\":1,\"items\":[";
      for (size_t i = 0; i < sets[s].second.size(); ++i) text += (i ? "," : "") + ItemJson(sets[s].second[i]);
      text += "]}";
    }
    WriteDefaultFile(text + "}}");
    CloseWindows();
    w = OpenWindow();
  }
  void Select(const std::string& set) {
    auto names = SetNames(*w);
    auto it = std::find(names.begin(), names.end(), set);
    ASSERT_NE(it, names.end()) << set;
    w->lb_Sets()->SetSelectedRowIndex(it - names.begin());
  }

  // Lines each ended by the platform line end, as the summaries are.
  static std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + fw::EndOfLine();
    return out;
  }
  // The last message shown.
  std::string LastMessage() { return dialogs.Shown().empty() ? "" : dialogs.Shown().back().message; }

  // The autostart entries as the desktop reads them: file name -> (display name, the
  // arguments its Exec runs, our target key, and the keys copied from a desktop entry).
  struct EntryFile {
    std::string name;
    std::vector<std::string> exec;
    std::string target;
    std::string rawExec, path, icon;
    bool terminal = false;
    bool loads = false;  // GIO loads it as an application
  };
  std::map<std::string, EntryFile> Entries() {
    std::map<std::string, EntryFile> out;
    if (!fs::exists(autostart)) return out;
    for (const auto& e : fs::directory_iterator(autostart)) {
      platform::gio::DesktopEntry d = platform::gio::ReadDesktopEntryFile(e.path().string());
      EntryFile f;
      f.name = d.name;
      f.rawExec = d.exec.value_or("");
      f.exec = platform::gio::ExecArguments(f.rawExec).value_or(std::vector<std::string>{});
      f.target = d.target.value_or("");
      f.path = d.path;
      f.icon = d.icon;
      f.terminal = d.terminal;
      f.loads = platform::gio::GioLoadsFile(e.path().string());
      out[e.path().filename().string()] = f;
    }
    return out;
  }
  void Entry(const std::string& file, const std::string& body) {
    fs::create_directories(autostart);
    std::ofstream(fs::path(autostart) / file) << "[Desktop Entry]\nType=Application\n" << body;
  }

  fs::path home;
  std::string autostart, alpha, myApp, beta, script, applescript, notes;
  std::shared_ptr<class Window1> w;
  // The session's real login items in place of the quiet world's fake; tests of refused
  // removals go back to the fake by resetting it.
  std::unique_ptr<platform::LoginItemsService> xdg = platform::CreateLinux<platform::LoginItemsService>();
  std::optional<platform::ScopedService<platform::LoginItemsService>> xdgService{std::in_place, *xdg};
};
