#pragma once

#include "support/ScratchFolder.h"

#include <string>

namespace ZAV::Test {

// Points the engine's log at a file of its own for the length of a test, so the test can read
// what was reported. The log is closed again at the end.
class CLogCapture {
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // Everything written since the capture began.
    std::string Text() const;
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }

private:
    CScratchFolder folder_;
    int previousLevel_;
};

} // namespace ZAV::Test
