// Linked programs kept as the driver's binaries: a start reads them back instead of linking, and
// draws the same; an entry that is damaged, or that the driver refuses, only means linking again.
#include "core/IShaderHandle.h"
#include "core/Linux/Shader/nreShaderCache.h"
#include "Strings/StringUtils.h"
#include "support/GLPlatformRig.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {
// Its own names: the folder's tests are built as one unit.
namespace ProgramCache {

using namespace ZAV::Test;
namespace fs = boost::filesystem;

constexpr int Width = 32;
constexpr int Height = 24;
constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Blue = 0xFF0000FF;

constexpr const char* HalfPixel = R"(
sampler2D image : register(s0);
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 c = tex2D(image, uv) * colour;
    return float4(c.rgb * 0.5, c.a);
}
)";

// The process's cache names this folder for the length of a test only.
class CScopedCacheFolder {
public:
    explicit CScopedCacheFolder(const fs::path& folder) { nreSetShaderCacheFolder(folder); }
    ~CScopedCacheFolder() { nreSetShaderCacheFolder({}); }
    CScopedCacheFolder(const CScopedCacheFolder&) = delete;
    CScopedCacheFolder& operator=(const CScopedCacheFolder&) = delete;
};

std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> found;
    if (fs::is_directory(folder))
        for (fs::directory_iterator it(folder), end; it != end; ++it)
            if (it->path().extension() == extension)
                found.push_back(it->path());
    return found;
}

// A window and device made anew (their built-in program linked through the cache), then the
// half-bright shader drawn over a white quad.
struct SStart {
    bool skipped = false;
    uint32_t shaded = 0;
    uint32_t plain = 0;
    std::string log;
};

SStart StartAndDraw(const CTempFolder& shaders)
{
    SStart start;
    CLogCapture log;
    CGLPlatformRig rig(Width, Height);
    if (!rig.Failure().empty()) {
        start.skipped = true;
        return start;
    }
    const nreTexture white = rig.SolidTexture(4, 4, White);
    ZAV::IShaderHandle* half = rig.Nre().Shader_Load(ZAV::ToWideString((shaders / "half/vertex").string()),
                                                     ZAV::ToWideString((shaders / "half/fragment").string()));
    rig.Frame(Blue, [&] {
        nreQuad shaded = RigQuad(0, 0, 10, 10, White, white, NRE_BLEND_DEFAULT);
        shaded.shader = half;
        rig.Nre().Gfx_RenderQuad(&shaded);
        const nreQuad plain = RigQuad(12, 0, 22, 10, White, white, NRE_BLEND_DEFAULT);
        rig.Nre().Gfx_RenderQuad(&plain);
    });
    start.shaded = rig.Pixel(5, 5);
    start.plain = rig.Pixel(17, 5);
    rig.Nre().Shader_Free(half);
    start.log = log.Text();
    return start;
}

TEST(nreGLProgramCache, ProgramsComeBackFromTheCacheAndDrawTheSame)
{
    CTempFolder shaders;
    shaders.Write("half/fragment.hlsl", HalfPixel);
    const fs::path folder = shaders / "shader_cache";
    const CScopedCacheFolder scoped(folder);

    const SStart first = StartAndDraw(shaders);
    if (first.skipped)
        GTEST_SKIP() << "no GL 3.3 platform";
    EXPECT_EQ(first.shaded, 0xFF808080);
    EXPECT_EQ(first.plain, White);
    const std::vector<fs::path> programs = FilesEndingIn(folder, ".program");
    if (programs.empty())
        GTEST_SKIP() << "the driver offers no program binaries";
    // The built-in program and the shader's.
    EXPECT_EQ(programs.size(), 2u);
    EXPECT_FALSE(FilesEndingIn(folder, ".compiled").empty());

    // Read back, not linked again: no entry is written anew.
    const std::time_t old = std::time(nullptr) - 3600;
    for (const fs::path& program : programs)
        fs::last_write_time(program, old);
    const SStart second = StartAndDraw(shaders);
    EXPECT_EQ(second.shaded, first.shaded);
    EXPECT_EQ(second.plain, first.plain);
    for (const fs::path& program : programs)
        EXPECT_EQ(fs::last_write_time(program), old) << program;

    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case c : {Case{"damaged", true}, Case{"refused by the driver", false}}) {
        SCOPED_TRACE(c.name);
        for (const fs::path& program : programs) {
            const std::string relative = "shader_cache/" + program.filename().string();
            std::string changed = shaders.Read(relative);
            if (c.damaged) {
                changed[changed.size() / 2] ^= 0x20;
            } else {
                std::optional<nreProgramBinaryEntry> entry = nreDecodeProgramBinaryEntry(changed);
                ASSERT_TRUE(entry.has_value());
                entry->binary.assign(entry->binary.size(), 'x');
                changed = nreEncodeProgramBinaryEntry(*entry);
            }
            shaders.Write(relative, changed);
        }
        const SStart again = StartAndDraw(shaders);
        EXPECT_EQ(again.shaded, first.shaded);
        EXPECT_EQ(again.plain, first.plain);
        EXPECT_EQ(again.log.find("is damaged; the program is linked again") != std::string::npos, c.damaged)
            << again.log;
        // Linked again and written anew: the next start reads a whole entry again.
        for (const fs::path& program : programs)
            EXPECT_TRUE(nreDecodeProgramBinaryEntry(shaders.Read("shader_cache/" + program.filename().string())))
                << program;
    }
}

} // namespace ProgramCache
} // namespace
