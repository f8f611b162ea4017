#pragma once

#include <cstdint>
#include <span>

struct SDL_Surface;

namespace ZAV::System {

// The program's own pictures, made by tools/program_images and compiled in: the cursors that
// the standard system set does not have and the window icon, each known by its resource id.
struct SProgramImage {
    int resourceId;
    std::span<const uint8_t> png; // the bytes of a PNG file
    int hotX;                     // where a cursor made of it points
    int hotY;
};

constexpr int GetAppIconId()
{
    return 101;
}

std::span<const SProgramImage> ProgramImages();
// Null for an id without a picture.
const SProgramImage* FindProgramImage(int resourceId);
// The picture decoded into a new surface that the caller frees; null for an unknown id or a
// picture that does not decode (after an error line).
SDL_Surface* LoadProgramImageSurface(int resourceId);

} // namespace ZAV::System
