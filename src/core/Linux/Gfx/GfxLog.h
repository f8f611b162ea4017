#pragma once

#include <functional>
#include <source_location>
#include <string_view>

// The renderer's and the image decoders' way to the engine log. Every line also reaches the
// observer that tests install, so they can pin the messages without reading the log file.

// An error line.
void GfxLogError(std::string_view text);

// A located error line ("module(line): text"), then the log's error hook.
void GfxLogLocated(std::string_view module, std::string_view text,
                   std::source_location where = std::source_location::current());

// A failed check ("module(line): Assertion failed: (expression) "), then the error hook.
// Returns passed, so callers can take their neutral path.
bool GfxCheck(bool passed, std::string_view module, std::string_view expression,
              std::source_location where = std::source_location::current());

#define GFX_CHECK(module, expression) GfxCheck(static_cast<bool>(expression), (module), #expression)

using GfxLogObserver = std::function<void(std::string_view line)>;
void GfxSetLogObserver(GfxLogObserver observer);
