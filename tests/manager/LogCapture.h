#pragma once
// What the Manager's tests share: the system log's lines captured while a LogCapture lives,
// and whole files read and written as bytes.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fw/Files.h"
#include "fw/SystemLog.h"

// The system log's lines while it lives.
class LogCapture {
 public:
  LogCapture() {
    Lines().clear();
    fw::SetLogSink(&Sink);
  }
  ~LogCapture() { fw::SetLogSink(nullptr); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  void Clear() { Lines().clear(); }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  bool HasPrefix(const std::string& prefix) const {
    for (const auto& l : Lines())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : Lines()) n += l == line;
    return n;
  }

 private:
  static void Sink(std::string_view line) { Lines().emplace_back(line); }
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  fw::FolderItem(path).Parent().CreateFolder();
  std::ofstream(path, std::ios::binary) << text;
}
