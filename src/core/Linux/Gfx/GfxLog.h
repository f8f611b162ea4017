#pragma once

#include <functional>
#include <string_view>

// The renderer's and the image decoders' one way to the engine log. Kept narrow so that the
// decoders (which may run on the loader thread, inside libpng and libjpeg callbacks) depend on
// two functions only.

// An error line: "text".
void GfxLogError(std::string_view text);

// A located error line ("file (line): text") followed by the log's error hook.
void GfxLogLocated(const char* file, int line, std::string_view text);

// A failed check: "file (line): Assertion failed: (expression) ", then the error hook.
void GfxLogCheckFailed(const char* file, int line, std::string_view expression);

#define GFX_CHECK(expr) \
    ((expr) ? true : (GfxLogCheckFailed(__FILE__, __LINE__, #expr), false))

// Tests observe every renderer error line here (called after the line is written).
using GfxLogObserver = std::function<void(std::string_view line)>;
void GfxSetLogObserver(GfxLogObserver observer);
