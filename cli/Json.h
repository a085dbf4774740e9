// The pieces of JSON that numora-eval writes: strings and numbers.
#pragma once

#include <string>
#include <string_view>

// Appends text as a JSON string literal. Quotes, backslashes and control bytes are escaped;
// every byte that is not part of a well-formed UTF-8 sequence becomes the escape \ufffd
// (U+FFFD, one per byte), so the line stays valid JSON whatever bytes the expression held.
void AppendJsonString(std::string& out, std::string_view text);

// Appends x as the shortest JSON number that reads back as exactly x, independent of the
// process locale; null when x is not finite (JSON has no infinity or NaN).
void AppendJsonNumber(std::string& out, double x);
