/*
 * Tries the WebP, JPEG and PNG decoders in turn, each refusing bytes without its signature, and
 * reports whether any signature matches.
 */
#include "core/Linux/LoadImage/LoadImage.h"

ImageData DecodeImage(const uint8_t* data, size_t size)
{
    ImageData image = DecodeWebP(data, size);
    if (!image.IsUsable())
        image = DecodeJPEG(data, size);
    if (!image.IsUsable())
        image = DecodePNG(data, size);
    return image;
}

bool DecodeImageRecognises(const uint8_t* data, size_t size)
{
    return IsWebPSignature(data, size) || IsJPEGSignature(data, size) || IsPNGSignature(data, size);
}
