/*
 * Finds a compiled-in picture by its resource id with a linear search, decodes its PNG bytes and
 * copies the pixels into a new 32-bit SDL surface. A failed decode or a failed surface is reported
 * under this module's name and gives null.
 */
#include "System/Linux/ProgramImages.h"

#include "Helpers/Log.h"
#include "core/Linux/LoadImage/LoadImage.h"

#include <SDL.h>

#include <string>

namespace ZAV::System {

namespace {

constexpr const char* kProgramImagesModule = ZAV_LOG_MODULE("System/Linux/ProgramImages");
constexpr int kBytesPerPixel = 4;

} // namespace

const SProgramImage* FindProgramImage(int resourceId)
{
    for (const SProgramImage& image : ProgramImages())
        if (image.resourceId == resourceId)
            return &image;
    return nullptr;
}

SDL_Surface* LoadProgramImageSurface(int resourceId)
{
    const SProgramImage* image = FindProgramImage(resourceId);
    // An unknown id gives null without an error line; only a failed decode or surface reports one.
    if (image == nullptr)
        return nullptr;
    const ImageData pixels = DecodePNG(image->png.data(), image->png.size());
    if (!pixels.IsUsable()) {
        ReportError(kProgramImagesModule,
                    std::to_string(resourceId) + " - the program's picture does not decode.");
        return nullptr;
    }
    // Depth 32 with BGRA32 makes 4 bytes per pixel, which matches the kBytesPerPixel bytes per
    // pixel copied per row: a 10-pixel row copies 40 bytes into a row whose pitch is at least 40.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_BGRA32);
    if (surface == nullptr) {
        ReportError(kProgramImagesModule,
                    std::to_string(resourceId) + " - no surface for the program's picture: " + SDL_GetError());
        return nullptr;
    }
    // The decoder's rows have no gaps; the surface's may.
    for (int row = 0; row < pixels.height; ++row)
        SDL_memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(row) * surface->pitch,
                   pixels.pixels.get() + static_cast<size_t>(row) * pixels.width * kBytesPerPixel,
                   static_cast<size_t>(pixels.width) * kBytesPerPixel);
    return surface;
}

} // namespace ZAV::System
