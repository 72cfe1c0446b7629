#pragma once
// A desktop of the tests' own, under one folder: XDG data and configuration folders holding
// three applications' desktop entries, a MIME database of two test types (a glob list, as the
// shared MIME database reads it) and the defaults in mimeapps.list, so that what GIO names as
// the default application depends on nothing installed on the machine.
//
//   application  Exec                  default for
//   viewer       <root>/bin/viewer %f  application/x-lumarel-note (*.lmnote)
//   browser      <root>/bin/browser %u x-scheme-handler/https
//   files        <root>/bin/files %U   inode/directory
//
// No application takes application/x-lumarel-orphan (*.lmorphan), nor http: addresses. Each
// program writes its arguments, one a line, into Opened(name) (through a temporary file, so a
// reader never sees half of it), then ends with status 1, as a viewer that gives up after its
// work does.
//
// GLib reads the XDG variables once per process: a program sets Environment() before its first
// use of GIO (or hands it to the program it starts).
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PrivateDesktop {
 public:
  explicit PrivateDesktop(std::filesystem::path root) : root_(std::move(root)) {
    namespace fs = std::filesystem;
    const fs::path data = root_ / "data", config = root_ / "config";
    for (const fs::path& folder : {data / "applications", data / "mime", config, root_ / "data-dirs",
                                   root_ / "config-dirs", root_ / "bin", root_ / "opened"})
      fs::create_directories(folder);
    Write(data / "mime/globs2", "50:application/x-lumarel-note:*.lmnote\n50:application/x-lumarel-orphan:*.lmorphan\n");
    Write(config / "mimeapps.list",
          "[Default Applications]\napplication/x-lumarel-note=lumarel-viewer.desktop\n"
          "x-scheme-handler/https=lumarel-browser.desktop\ninode/directory=lumarel-files.desktop\n");
    App("viewer", "%f", "application/x-lumarel-note;");
    App("browser", "%u", "x-scheme-handler/https;");
    App("files", "%U", "inode/directory;");
  }

  // The variables to set: XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME and XDG_CONFIG_DIRS in
  // the folder, and XDG_CURRENT_DESKTOP unset (no desktop's own defaults).
  std::vector<std::pair<std::string, std::optional<std::string>>> Environment() const {
    return {{"XDG_DATA_HOME", (root_ / "data").string()},
            {"XDG_DATA_DIRS", (root_ / "data-dirs").string()},
            {"XDG_CONFIG_HOME", (root_ / "config").string()},
            {"XDG_CONFIG_DIRS", (root_ / "config-dirs").string()},
            {"XDG_CURRENT_DESKTOP", std::nullopt}};
  }

  // Where the program `name` ("viewer", "browser", "files") writes its arguments.
  std::filesystem::path Opened(const std::string& name) const { return root_ / "opened" / name; }
  const std::filesystem::path& Root() const { return root_; }

 private:
  static void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

  void App(const std::string& name, const std::string& code, const std::string& types) {
    namespace fs = std::filesystem;
    const fs::path program = root_ / "bin" / name;
    const std::string marker = Opened(name).string();
    Write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + marker + ".tmp'\nmv '" + marker +
                       ".tmp' '" + marker + "'\nexit 1\n");
    fs::permissions(program, fs::perms::owner_all);
    Write(root_ / "data/applications" / ("lumarel-" + name + ".desktop"),
          "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=\"" + program.string() + "\" " + code +
              "\nMimeType=" + types + "\n");
  }

  std::filesystem::path root_;
};
