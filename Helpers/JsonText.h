#pragma once

#include "Helpers/TreeLimits.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

// JSON text that carries any bytes. Scripts may store bytes that are not UTF-8 in names and game
// states; the tree reader refuses such text, so the writer escapes each of those bytes as one of
// the JSON escapes "\uDC80" to "\uDCFF" (a lone low surrogate) and the reader turns them back
// into the byte. No file the reader ever took holds a lone low surrogate, so every earlier file
// reads as before, and text that is valid UTF-8 is written as it always was.
namespace ZAV {

// The writer's text with every byte that the tree reader would refuse as UTF-8 escaped.
std::string EscapeNonUtf8Bytes(std::string_view json);

struct SPreparedJson {
    std::string text;
    // The text carries escaped bytes: the tree read from it needs RestoreEscapedBytes.
    bool marked = false;
};

// Checks the nesting against the limit and readies the text for the tree reader: the escapes of
// bytes become marks the reader takes. Nothing, with the reason in `fault`, when it is too deep.
std::optional<SPreparedJson> PrepareJsonText(std::string_view text, const STreeLimits& limits, std::string& fault);
// Empty when the nesting of objects and arrays is within the limit, otherwise the reason.
std::string JsonDepthFault(std::string_view text, const STreeLimits& limits);
// Turns the marks in keys and values of a tree read from prepared text back into their bytes.
void RestoreEscapedBytes(boost::property_tree::ptree& tree);

} // namespace ZAV
