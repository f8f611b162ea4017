/*
 * Implements each listener callback by appending its name to calls and answering from fields the
 * test sets. Count tallies the names in that log.
 */
#include "support/RecordingListener.h"

#include <algorithm>

namespace ZAV::Test {

bool CRecordingListener::FrameFunc()
{
    calls.push_back("Frame");
    // With no onFrame set, every frame answers false, which does not end the frame loop.
    return onFrame ? onFrame() : false;
}

bool CRecordingListener::RenderFunc()
{
    calls.push_back("Render");
    return true;
}

bool CRecordingListener::QuitRequestedFunc()
{
    calls.push_back("QuitRequested");
    // With no onQuitPoll set, each poll answers false.
    return onQuitPoll ? onQuitPoll() : false;
}

bool CRecordingListener::FocusLostFunc()
{
    calls.push_back("FocusLost");
    return false;
}

bool CRecordingListener::FocusGainFunc()
{
    calls.push_back("FocusGain");
    return false;
}

bool CRecordingListener::ShouldExit()
{
    calls.push_back("ShouldExit");
    return shouldExit;
}

bool CRecordingListener::ToggleFullscreenRequestFunc()
{
    calls.push_back("ToggleFullscreenRequest");
    return allowToggle;
}

bool CRecordingListener::FullscreenChangedFunc()
{
    calls.push_back("FullscreenChanged");
    return true;
}

bool CRecordingListener::DisplayChangedFunc()
{
    calls.push_back("DisplayChanged");
    return true;
}

int CRecordingListener::Count(const std::string& callback) const
{
    // Matches exact names as logged, for example "Frame", not "FrameFunc".
    return static_cast<int>(std::count(calls.begin(), calls.end(), callback));
}

} // namespace ZAV::Test
