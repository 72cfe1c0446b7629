#pragma once
// The launcher's reading of the configuration file: which members it takes, their
// defaults, and the shapes that make it give up.
#include <string_view>

#include "fw/Variant.h"

namespace launcher {

// The parsed configuration of a parsed JSON document: a root dictionary holding
// "loginSets" when the document has it; each set holds "triggerIndex" (0 when absent),
// "triggerParams" when present, and "items" (every item with its five keys, defaults
// filled in). Raises fw::TypeMismatch when the document does not have the expected shape.
// The document is taken over: its dictionaries are rewritten in place into the configuration,
// so that a large file is never held twice (a handle into it sees the rewritten values).
fw::Dictionary ParseConfiguration(fw::Variant&& json);

// Parses the file's bytes as JSON, as the Manager reads them (fw::ParseJSONFileText): JSON
// white space around the document, an empty or blank text is an empty object. Raises
// fw::JSONException on invalid JSON, invalid UTF-8 included.
fw::Variant ParseConfigurationJSON(std::string_view text);

// Parses the file's bytes (an empty or blank text is an empty object) and builds the parsed
// configuration. Raises on invalid JSON or a shape error.
fw::Dictionary ParseConfigurationText(std::string_view text);

}  // namespace launcher
