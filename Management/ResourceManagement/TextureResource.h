#pragma once

#include "core/nreHandles.h"

#include <memory>

namespace ZAV {

// One texture as the resource manager hands it out: the platform's handle, null when the file
// was missing or did not decode. Shared by everything that shows the file; what happens to the
// handle when the last holder lets go is the resource manager's business.
struct CTextureResource {
    nreTexture handle = nullptr;
};

using TexturePtr = std::shared_ptr<CTextureResource>;

} // namespace ZAV
