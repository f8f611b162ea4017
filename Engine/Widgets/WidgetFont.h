#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ZAV {

class nreFont;

// The resource manager's shared font of the descriptor; null, with an error line of the module,
// while no resource manager exists (the resource manager reports unknown names itself).
std::shared_ptr<nreFont> GetWidgetFont(std::string_view module, const std::string& fontPath);

// The font's scale, lowered so that the text is no wider than maxWidth and no higher than
// maxHeight as the font measures it now; a size of 0 or less leaves that axis free.
float FitFontScale(const nreFont& font, const std::string& text, float maxWidth, float maxHeight);

} // namespace ZAV
