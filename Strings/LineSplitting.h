#pragma once

#include <string>
#include <vector>

namespace ZAV {

// Cuts UTF-8 text into wrap units, the pieces between which a line may break: every space and
// every line feed alone, runs of other characters up to the next space, line feed or breakable
// CJK character, and single CJK characters, kept together with the closing punctuation after
// them (fullwidth and ASCII punctuation alike) and with an opening bracket before them (East
// Asian line-breaking rules). Joined, the units give the text back byte for byte, invalid UTF-8
// included, so byte text stays bytes.
std::vector<std::string> SplitTextToWords(const std::string& text);

// The line-break classes, on UTF-16 code units.
bool CanStartLine(char16_t unit);
bool CanEndLine(char16_t unit);
bool IsCJK(char16_t unit);

} // namespace ZAV
