#pragma once
// The summaries of the login-item commands: lines each ended by the platform line end, and
// the error count with its details, which both summaries end with.
#include <cstdint>
#include <string>
#include <vector>

#include "fw/Text.h"
#include "loginitems/LoginItemsTexts.h"

namespace loginitems {

class Summary {
 public:
  void Line(const std::string& text) {
    text_ += text;
    text_ += fw::EndOfLine();
  }
  // The error count and, when there are texts, an empty line, the header and one line per
  // text; nothing when there was no error.
  void Errors(bool langFR, int64_t errors, const std::vector<std::string>& texts) {
    if (errors <= 0) return;
    Line(texts::kErrorCount.Pick(langFR, {fw::Str(errors)}));
    if (texts.empty()) return;
    Line("");
    Line(texts::kErrorDetails.Pick(langFR));
    for (const auto& t : texts) Line(texts::kErrorLine.Pick(langFR, {t}));
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace loginitems
