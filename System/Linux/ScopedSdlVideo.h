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

    // Loads the OpenGL library the window will draw with, while this holds the video: loading
    // it (the graphics driver and its code generator) is most of making a GL window, and here it
    // can run while something else is awaited. The window then finds it loaded. Held until this
    // ends; a library that fails to load is left to the window's own set-up to report. The
    // display lost during the load ends the game as it would later (nreCallGraphicsLibrary).
    void LoadGraphicsLibrary();

private:
    bool startedHere_ = false;
    bool ready_ = false;
    bool graphicsLibraryLoaded_ = false;
};

} // namespace ZAV::System
