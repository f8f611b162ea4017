#pragma once

#include "core/nreQuad.h"

namespace ZAV {

class CAnimation;
struct nreLifeToken;

// The engine's background: a pattern animation the engine owns and the quad that covers the
// virtual screen with it, stretched or repeated at the pattern's own size. A script may still
// delete the pattern through its handle; the background then notices and draws nothing instead
// of touching the freed animation, and lets it go without deleting it again.
class CBackgroundPattern {
public:
    // Takes the pattern over; its texture is made available first.
    CBackgroundPattern(CAnimation* pattern, float screenWidth, float screenHeight, bool tile);
    ~CBackgroundPattern();
    CBackgroundPattern(const CBackgroundPattern&) = delete;
    CBackgroundPattern& operator=(const CBackgroundPattern&) = delete;

    // Null once the pattern was deleted elsewhere.
    CAnimation* GetPattern() const;
    // The quad to clear the frame with; null once the pattern was deleted elsewhere.
    const nreQuad* GetQuad() const;

    // A pattern without size cannot cover anything: its width or height is 0.
    static bool HasSize(CAnimation& pattern);

private:
    CAnimation* pattern_;
    nreLifeToken* token_;
    nreQuad quad_;
};

} // namespace ZAV
