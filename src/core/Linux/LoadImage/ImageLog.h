#pragma once

#include <string>
#include <string_view>

// The file whose bytes this thread is decoding, so that every refusal a decoder logs names it.
// The decoders only see bytes; the texture loader knows the name and sets it for the decode.
class ImageSourceScope {
public:
    explicit ImageSourceScope(std::string name);
    ~ImageSourceScope();
    ImageSourceScope(const ImageSourceScope&) = delete;
    ImageSourceScope& operator=(const ImageSourceScope&) = delete;

private:
    std::string previous_;
};

// The name set by the innermost scope on this thread, or "image in memory".
std::string ImageSourceName();

// Logs "<decoder>: <file>: <reason>" as an error line.
void ImageLogRefusal(std::string_view decoder, std::string_view reason);
