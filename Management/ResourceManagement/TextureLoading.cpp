/*
 * Turns texture paths into platform textures, reporting decode failures and ambiguous names.
 * TryLoadTexture loads one exact path. LoadTextureFile falls back to FindTextureFile, which tries
 * the stem with each known extension, then pairs a ".rgb.jpg" colour picture with its ".alpha.jpg"
 * alpha picture.
 */
#include "Management/ResourceManagement/TextureLoading.h"

#include "Graphic/GraphicUtilities.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"

#include <array>
#include <string_view>

namespace ZAV {

namespace {

constexpr const char* kTextureLoadingModule = ZAV_LOG_MODULE("Management/ResourceManagement/TextureLoading");

// In the order tried. Some are found but not decoded: they end in the load error.
constexpr std::array<std::string_view, 8> kCandidateExtensions = {".png", ".jpg", ".dds",  ".rgb.jpg",
                                                                  ".bmp", ".dib", ".jpeg", ".tga"};
constexpr std::string_view kColourSuffix = ".rgb";
constexpr std::string_view kAlphaSuffix = ".alpha.jpg";

std::wstring Wide(const FS::Path& path)
{
    return ToWideString(FS::ToString(path));
}

nreTexture LoadOrReport(NRE& nre, const FS::Path& path)
{
    const nreTexture texture = nre.Texture_Load(Wide(path), false);
    // Callers check that the file exists first, so a null here means it exists but did not decode.
    if (texture == nullptr)
        ReportError(kTextureLoadingModule, FS::ToString(path) + " - texture load error");
    return texture;
}

bool EqualsIgnoringCase(const std::string& a, std::string_view b)
{
    return ToLowerCopy(a) == ToLowerCopy(std::string(b));
}

bool EndsWithIgnoringCase(const std::string& text, std::string_view suffix)
{
    // The size check keeps substr from being asked for a position past the end.
    return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

nreTexture TryLoadTexture(NRE& nre, const FS::Path& path)
{
    ZAV_CHECK(kTextureLoadingModule, !path.empty());
    if (!ExistsOnDiskOrInPack(path, nre))
        return nullptr;
    return LoadOrReport(nre, path);
}

bool FindTextureFile(NRE& nre, const FS::Path& stem, const FS::Path& folder, FS::Path& path, FS::Path& extension)
{
    int found = 0;
    // Every candidate is checked, not just the first. Example: with tree.png and tree.rgb.jpg both
    // present, path ends as tree.rgb.jpg and found is 2. An error is reported, yet true is
    // returned.
    for (std::string_view candidateExtension : kCandidateExtensions) {
        const FS::Path candidate = folder / (FS::ToString(stem) + std::string(candidateExtension));
        if (!ExistsOnDiskOrInPack(candidate, nre))
            continue;
        path = candidate;
        extension = FS::Path(std::string(candidateExtension));
        ++found;
    }
    if (found > 1)
        ReportError(kTextureLoadingModule, "Several target file possible");
    return found > 0;
}

nreTexture LoadTextureFile(NRE& nre, const FS::Path& path, const FS::Path& alphaPath)
{
    ZAV_CHECK(kTextureLoadingModule, !path.empty());
    const FS::Path folder = FS::GetParentPath(path);
    const FS::Path stem = FS::GetStem(path);
    FS::Path extension = FS::GetExtension(path);
    FS::Path filePath = path;
    // An existing path is loaded as given, with its own extension. Only a missing one is searched
    // for, and that needs both a stem and a folder.
    if (!ExistsOnDiskOrInPack(path, nre)) {
        if (stem.empty() || folder.empty())
            return nullptr;
        if (!FindTextureFile(nre, stem, folder, filePath, extension))
            return nullptr;
    }
    const nreTexture texture = LoadOrReport(nre, filePath);

    // A colour picture found through the ".rgb.jpg" candidate is paired too.
    const std::string fileName = FS::ToString(FS::GetFileName(filePath));
    const bool colourOfPair = EndsWithIgnoringCase(fileName, std::string(kColourSuffix) + ".jpg");
    if (texture != nullptr && colourOfPair) {
        FS::Path alphaFile = alphaPath;
        if (alphaFile.empty()) {
            // Strips the 8 characters of ".rgb.jpg". For example, tree.rgb.jpg gives tree, so the
            // alpha file is tree.alpha.jpg beside it.
            const std::string common = fileName.substr(0, fileName.size() - kColourSuffix.size() - 4);
            alphaFile = FS::GetParentPath(filePath) / (common + std::string(kAlphaSuffix));
        }
        // A missing alpha file leaves the colour texture as it is. A failed alpha decode is
        // reported, and the colour texture is still returned.
        if (ExistsOnDiskOrInPack(alphaFile, nre)) {
            const nreTexture alpha = LoadOrReport(nre, alphaFile);
            if (alpha != nullptr) {
                ApplyAlphaMap(nre, texture, alpha);
                // The alpha texture serves only as a source and is freed once applied.
                nre.Texture_Free(alpha);
            }
        }
    }
    return texture;
}

} // namespace ZAV
