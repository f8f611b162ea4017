/*
 * Provides a test instance whose texture loads succeed only for existing regular files, and a
 * scoped factory swap that makes NRE_Create build that instance. The program folder reaches the
 * factory through a file-level global because the factory takes no arguments. The platform object
 * creates one instance when it is built, then releases it and restores the previous factory when
 * it is destroyed.
 */
#include "support/TextureFileNRE.h"

#include "Strings/StringUtils.h"
#include "core/NRE_Instance.h"

#include <boost/filesystem/operations.hpp>

#include <memory>

namespace ZAV::Test {

namespace {

std::wstring g_programFolder;

std::unique_ptr<NRE_ImplCommon> MakeTextureFileNRE()
{
    return std::make_unique<CTextureFileNRE>(g_programFolder);
}

} // namespace

nreTexture CTextureFileNRE::Texture_Load(const std::wstring& path, bool)
{
    const std::string utf8 = WideToUtf8(path);
    requestedTextures.push_back(utf8);
    boost::system::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; the path has
    // already been recorded either way.
    if (!boost::filesystem::is_regular_file(boost::filesystem::path(utf8), error))
        return nullptr;
    const nreTexture texture = AddTexture(textureFileWidth, textureFileHeight);
    loadedTextures.push_back(texture);
    return texture;
}

CTextureFilePlatform::CTextureFilePlatform(const boost::filesystem::path& programFolder)
{
    std::string folder = programFolder.generic_string();
    // The folder is stored with exactly one trailing slash, so /tmp/x becomes /tmp/x/ and /tmp/x/
    // stays as it is.
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    g_programFolder = ToWideString(folder);
    previous_ = NRE_SetImplFactory(&MakeTextureFileNRE);
    instance_ = static_cast<CTextureFileNRE*>(NRE_Create());
}

CTextureFilePlatform::~CTextureFilePlatform()
{
    instance_->System_Release();
    NRE_SetImplFactory(previous_);
}

} // namespace ZAV::Test
