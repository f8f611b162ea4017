#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// A decoded image: rows top to bottom, width x 4 bytes per row without gaps, each pixel
// blue, green, red, alpha with straight alpha. Moved, never copied.
struct ImageData {
    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    // Every decoder allocates with malloc, so one release routine fits them all.
    using Pixels = std::unique_ptr<uint8_t[], FreeBytes>;

    Pixels pixels;
    uint32_t size = 0;
    int width = 0;
    int height = 0;

    ImageData() = default;
    ImageData(ImageData&& other) noexcept;
    ImageData& operator=(ImageData&& other) noexcept;
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    bool IsUsable() const { return pixels && size != 0; }
};

// The largest side the decoders accept. The renderer lowers it to the GL maximum texture size
// once its context exists; it never rises above ImageMaxSideCeiling.
constexpr int ImageMaxSideCeiling = 16384;
void ImageSetMaxSide(int side);
int ImageGetMaxSide();

// True (and nothing logged) when width x height fits the limit; otherwise logs
// "<decoder>: image of W x H pixels is larger than the limit of N" and returns false.
bool ImageCheckSize(const char* decoder, size_t width, size_t height);
