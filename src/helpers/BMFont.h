#pragma once

#include "helpers/nreBMFont.h"

#include <string>
#include <vector>

namespace ZAV {

// The engine's BMFont: the platform font with line splitting. Held through shared pointers
// (std::make_shared), by the resource manager's font cache and everything that draws text.
class CBMFont : public nreBMFont {
public:
    using nreBMFont::nreBMFont;
    ~CBMFont() override = default;

    std::vector<std::string> SplitTextToLines(const std::string& text, float maxWidth) const override;
};

} // namespace ZAV
