#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "shot_" + n with at least three digits + ".png".
std::string GfxScreenshotName(int n);

// The first numbered name whose full path (made by makePath from the bare name) does not exist;
// exists may also count names already promised to earlier requests.
std::string GfxFirstFreeScreenshotPath(const std::function<std::string(const std::string&)>& makePath,
                                       const std::function<bool(const std::string&)>& exists);

// Reads the bound framebuffer's w x h pixels, bottom row first as GL keeps them, into rows top
// to bottom of R, G, B bytes.
std::vector<uint8_t> GfxReadFramebufferRGB(int width, int height);

// Writes rows of R, G, B bytes as an 8-bit RGB PNG. False (with an error line) when the file
// cannot be written.
bool GfxWritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
