#include "fw/ui/Types.h"

#include "fw/Text.h"

namespace fw::ui {

static std::string CleanExtension(std::string e) {
  e = fw::Trim(e);
  while (!e.empty() && e.front() == '.') e.erase(e.begin());
  return e;
}

FileType::FileType(std::string n, const std::string& exts) : name(std::move(n)) {
  std::string cur;
  auto flush = [&] {
    std::string e = CleanExtension(cur);
    if (!e.empty()) extensions.push_back(e);
    cur.clear();
  };
  for (char c : exts) {
    if (c == ';' || c == ',' || c == ' ' || c == '\t')
      flush();
    else
      cur += c;
  }
  flush();
}

FileType::FileType(std::string n, std::vector<std::string> exts) : name(std::move(n)) {
  for (auto& e : exts) {
    std::string c = CleanExtension(e);
    if (!c.empty()) extensions.push_back(c);
  }
}

bool FileType::Matches(const std::string& fileName) const {
  std::string lower = fw::Lowercase(fileName);
  while (!lower.empty() && lower.back() == '/') lower.pop_back();
  for (const auto& e : extensions) {
    std::string suffix = "." + fw::Lowercase(e);
    if (lower.size() > suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

bool FileType::Matches(const FolderItem& file) const { return Matches(file.Name()); }

}  // namespace fw::ui
