/*
 * Keeps a per-thread name of the image being decoded, set and restored by nested scopes, and
 * prefixes each decoder's refusal with it.
 */
#include "core/Linux/LoadImage/ImageLog.h"

#include "core/Linux/Gfx/GfxLog.h"

#include <utility>

namespace {

constexpr const char* InMemory = "image in memory";

std::string& CurrentName()
{
    thread_local std::string name;
    return name;
}

} // namespace

// Swaps the new name in and keeps the old one for the destructor, so scopes must end in reverse
// order.
ImageSourceScope::ImageSourceScope(std::string name) : previous_(std::exchange(CurrentName(), std::move(name)))
{
}

ImageSourceScope::~ImageSourceScope()
{
    CurrentName() = std::move(previous_);
}

std::string ImageSourceName()
{
    return CurrentName().empty() ? InMemory : CurrentName();
}

void ImageLogRefusal(std::string_view decoder, std::string_view reason)
{
    std::string line(decoder);
    line += ": ";
    line += ImageSourceName();
    line += ": ";
    line += reason;
    GfxLogError(line);
}
