/*
 * Backs the headless test platform: CHeadlessPlatform installs a factory that builds CHeadlessNRE
 * instances over a remembered program folder and restores the earlier factory at its end, while
 * each destroyed instance bumps a static counter.
 */
#include "support/HeadlessNRE.h"

#include "Strings/StringUtils.h"
#include "core/nreMath.h"

namespace ZAV::Test {

namespace {

std::wstring g_programFolder;

std::unique_ptr<NRE_ImplCommon> MakeHeadless()
{
    return std::make_unique<CHeadlessNRE>(g_programFolder);
}

} // namespace

int CHeadlessNRE::shutdownCount_ = 0;
int CHeadlessNRE::destroyedCount_ = 0;

CHeadlessNRE::CHeadlessNRE(std::wstring programFolder) : NRE_ImplCommon(std::move(programFolder))
{
}

CHeadlessNRE::~CHeadlessNRE()
{
    ++destroyedCount_;
}

nreRect CHeadlessNRE::Gfx_GetViewportRect()
{
    return nreRect();
}

CHeadlessPlatform::CHeadlessPlatform(const boost::filesystem::path& programFolder)
{
    std::string folder = programFolder.generic_string();
    // The folder keeps exactly one trailing slash: "a/b" becomes "a/b/" and an empty path becomes
    // "/".
    if (folder.empty() || folder.back() != '/') {
        folder.push_back('/');
    }
    g_programFolder = ToWideString(folder);
    previous_ = NRE_SetImplFactory(&MakeHeadless);
}

CHeadlessPlatform::~CHeadlessPlatform()
{
    NRE_SetImplFactory(previous_);
}

} // namespace ZAV::Test
