/*
 * Gets fonts for widgets and fits a text into a box. GetWidgetFont asks the resource manager of
 * the animation services for a font, and FitFontScale shrinks a font's current scale until the
 * text fits.
 */
#include "Engine/Widgets/WidgetFont.h"

#include "Engine/Animation/AnimationServices.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "helpers/nreFont.h"

#include <algorithm>

namespace ZAV {

std::shared_ptr<nreFont> GetWidgetFont(std::string_view module, const std::string& fontPath)
{
    CResourceManager* resources = GetAnimationServices().resources;
    if (resources == nullptr) {
        ReportError(module, fontPath + " - fonts cannot be loaded before the resource manager exists.");
        return nullptr;
    }
    // The first argument false is passed as it stands. The path string is turned into a
    // file-system path before the lookup.
    return resources->GetFont(false, FS::ToPath(fontPath));
}

float FitFontScale(const nreFont& font, const std::string& text, float maxWidth, float maxHeight)
{
    float scale = font.GetScale();
    if (maxWidth > 0.0f) {
        const float width = font.GetStringWidth(text, true);
        // Both axes start from the font's own scale and are joined by min, so the tighter axis
        // wins. Example: scale 1, width 200 against 100 gives 0.5; height 40 against 30 gives
        // 0.75; the result is 0.5.
        if (width > maxWidth)
            scale = font.GetScale() * maxWidth / width;
    }
    if (maxHeight > 0.0f) {
        const float height = font.GetStringHeight(text);
        if (height > maxHeight)
            scale = std::min(scale, font.GetScale() * maxHeight / height);
    }
    return scale;
}

} // namespace ZAV
