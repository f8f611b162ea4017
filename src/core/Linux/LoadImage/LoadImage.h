#pragma once

#include "core/Linux/LoadImage/ImageData.h"

#include <cstddef>
#include <cstdint>

// Each decoder recognises its own signature and returns an empty image for anything else, for
// damaged data and for images over the size limit; none of them throws or ends the process.
ImageData DecodeWebP(const uint8_t* data, size_t size);
ImageData DecodeJPEG(const uint8_t* data, size_t size);
ImageData DecodePNG(const uint8_t* data, size_t size);

// The signatures the decoders take their bytes by.
bool IsWebPSignature(const uint8_t* data, size_t size);
bool IsJPEGSignature(const uint8_t* data, size_t size);
bool IsPNGSignature(const uint8_t* data, size_t size);

// WebP, then JPEG, then PNG: the first that yields pixels wins.
ImageData DecodeImage(const uint8_t* data, size_t size);
// Whether one of the decoders takes the bytes for its format (whatever the decoding then gives).
bool DecodeImageRecognises(const uint8_t* data, size_t size);
