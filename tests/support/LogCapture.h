#pragma once

#include "support/TempFolder.h"

#include <string>

namespace ZAV::Test {

// Opens the engine log on a private file for the life of the object, so a test can read what
// was logged. The log level is left where it is (every line passes before the settings set it).
class CLogCapture {
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // Everything logged since the capture began.
    std::string Text() const;
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }

private:
    CTempFolder folder_;
};

} // namespace ZAV::Test
