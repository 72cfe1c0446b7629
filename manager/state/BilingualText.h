#pragma once
// BilingualText: a user-visible text written once with its French and English forms. Each
// subsystem keeps its texts in one table of these (StoreTexts.h, EditorTexts.h, ...) and
// picks the form by LangFR at each use.
//
// In both forms "\n" stands for a line ending (written as fw::EndOfLine()) and "{0}",
// "{1}", ... for the arguments given to Pick, in that order.
#include <initializer_list>
#include <string>
#include <string_view>

#include "fw/Text.h"

namespace manager {

struct BilingualText {
  std::string_view french;
  std::string_view english;

  // The form for the language (True: French), with its line endings and arguments filled
  // in. A placeholder without an argument stays as written.
  std::string Pick(bool langFR, std::initializer_list<std::string_view> args = {}) const {
    std::string_view form = langFR ? french : english;
    std::string out;
    out.reserve(form.size());
    for (size_t i = 0; i < form.size(); ++i) {
      char c = form[i];
      if (c == '\n') {
        out += fw::EndOfLine();
        continue;
      }
      if (c == '{') {
        size_t close = form.find('}', i);
        if (close != std::string_view::npos && close > i + 1) {
          std::string_view digits = form.substr(i + 1, close - i - 1);
          bool numeric = digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string_view::npos;
          size_t n = numeric ? std::stoul(std::string(digits)) : args.size();
          if (numeric && n < args.size()) {
            out += *(args.begin() + n);
            i = close;
            continue;
          }
        }
      }
      out += c;
    }
    return out;
  }
};

}  // namespace manager
