#pragma once

// The window, display and virtual screen as the platform instance holds them: what the
// renderer is told and what its viewport works from.
struct nreScreenSizes {
    bool windowed = true;
    int windowWidth = 0;
    int windowHeight = 0;
    int displayWidth = 0;
    int displayHeight = 0;
    int virtualWidth = 0;
    int virtualHeight = 0;
    bool aspectRatioCorrection = false;
    bool aspectRatioDiffers = false;

    bool operator==(const nreScreenSizes&) const = default;
};
