#pragma once

namespace ZAV::System {

// Keeps SDL's video subsystem up for the length of a query. The engine asks for screen sizes and
// writes the system report before its window exists; SDL counts the users of a subsystem, so
// the window's own start-up and shutdown are not disturbed.
class CScopedSdlVideo {
public:
    CScopedSdlVideo();
    ~CScopedSdlVideo();
    CScopedSdlVideo(const CScopedSdlVideo&) = delete;
    CScopedSdlVideo& operator=(const CScopedSdlVideo&) = delete;

    // False when there is no display to talk to (a driver that shows no window measures a
    // made-up desktop).
    bool IsReady() const { return ready_; }

private:
    bool startedHere_ = false;
    bool ready_ = false;
};

} // namespace ZAV::System
