#pragma once

#include "core/InreListener.h"

#include <functional>
#include <string>
#include <vector>

namespace ZAV::Test {

// A listener that writes down every callback in order and answers as the test tells it.
class CRecordingListener : public InreListener {
public:
    bool FrameFunc() override;
    bool RenderFunc() override;
    bool QuitRequestedFunc() override;
    bool FocusLostFunc() override;
    bool FocusGainFunc() override;
    bool ShouldExit() override;
    bool ToggleFullscreenRequestFunc() override;
    bool FullscreenChangedFunc() override;
    bool DisplayChangedFunc() override;

    // How many times the callback ran.
    int Count(const std::string& callback) const;

    // Runs inside every frame; true ends the frame loop.
    std::function<bool()> onFrame;
    // Consulted on each poll while frames are suspended.
    std::function<bool()> onQuitPoll;
    bool shouldExit = true;
    bool allowToggle = true;
    std::vector<std::string> calls;
};

} // namespace ZAV::Test
