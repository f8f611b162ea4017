#pragma once

#include "helpers/nreByteFont.h"

#include <string>
#include <vector>

namespace ZAV {

// The engine's "[FONT]" font: the platform font with line splitting. Held through shared
// pointers (std::make_shared), like CBMFont.
class CByteFont : public nreByteFont {
public:
    explicit CByteFont(const std::wstring& descriptorPath);
    ~CByteFont() override = default;

    std::vector<std::string> SplitTextToLines(const std::string& text, float maxWidth) const override;
};

} // namespace ZAV
