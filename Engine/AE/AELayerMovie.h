#pragma once

#include "core/nreQuad.h"

#include <string>

namespace ZAV {

struct InputContext;

// What a composition layer needs of the movie it shows (a raw movie object, made for a layer
// and driven only by it; CMovieObject is the one the engine uses). The layer owns the movie and
// deletes it through this interface.
class IAELayerMovie {
public:
    virtual ~IAELayerMovie() = default;

    // From now on the layer owns the movie: at its end the movie stops instead of destroying
    // itself, whatever scripts set; its end actions still run.
    virtual void SetOwnedByLayer() = 0;

    virtual bool IsPlaying() const = 0;
    virtual void PlayMovie() = 0;
    // Pauses the clip's timer and clears the playing flag; the current frame stays shown.
    virtual void PauseMovie() = 0;
    virtual void StopMovie() = 0;
    // Shows the frame (clamped to the clip) now, playing or not as before.
    virtual void SeekToFrame(int frame) = 0;
    // Whether PlayMovie and SeekToFrame wait until a decoded frame is ready.
    virtual bool IsWaitingForFrames() const = 0;
    virtual void SetWaitForFrames(bool wait) = 0;

    // The clip: its timer's speed factor and time, frame rate, frame count and length.
    virtual void SetClipSpeed(float speed) = 0;
    virtual float GetClipTime() = 0;
    virtual float GetFPS() = 0;
    virtual int GetNumFrames() = 0;
    virtual float GetDuration() = 0;

    // One frame of the movie inside its layer: its effectors, then its own update (which may
    // run its end actions).
    virtual void Advance(float dt, InputContext& input) = 0;
    // The quad of the sprite showing the current frame, corners at (0, 0) and (width, height);
    // false while the movie has no frame sprites.
    virtual bool GetFrameQuad(nreQuad& quad) = 0;

    virtual void SetHotSpot(float x, float y) = 0;
    virtual void SetBlendMode(int blend) = 0;
    virtual void SetShader(const std::string& name) = 0;
    // The screen holding the composition goes away: the movie drops its end actions.
    virtual void ResetPendingState() = 0;
};

} // namespace ZAV
