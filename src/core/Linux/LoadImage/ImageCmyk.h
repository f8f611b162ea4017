#pragma once

#include <cstdint>

// One row of CMYK samples (4 bytes a pixel) to blue, green, red, alpha 255. Adobe's writers
// store the inks inverted (0 is full ink), which `inverted` says; other writers store them
// plainly. Each channel is the ink's complement times the black's, rounded to the nearest level.
void ImageCmykRowToBgra(const uint8_t* cmyk, uint8_t* bgra, int width, bool inverted);
