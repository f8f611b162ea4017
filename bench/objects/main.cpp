// Objects per frame through the object model and the whole platform: a Lua script creates N
// objects that each draw an engine animation of one PNG picture (made here, in a private
// temporary folder, and loaded through the resource manager), and turns every one of them each
// frame; the object manager updates, sorts and draws them in the window at 1366 x 768 without
// vsync, for five seconds with 64 x 64 pictures (the fill rate counts), then with 4 x 4 ones
// (the CPU side dominates). Prints one line per scene: "N=<n> S=<side> frames=<f> fps=<fps>",
// and under it where a frame's time goes ("  per frame: script ..., update ..., render pass ...,
// end of scene ...").
// When LÖVE 11 is installed, the same scene drawn by it follows each line ("love11: ..."), and
// a line gives the ratios ("bench_objects / love11: S=64 x<r> S=4 x<r>"). The minimal batcher
// ("bench_batcher", beside the program) then draws its scenes ("batcher: ..."), and the last line
// gives the engine's ratios to it ("bench_objects / batcher: S=4 x<r> S=64 x<r>").
// Run under Xvfb with Mesa's software OpenGL; the script "objects.lua" and the LÖVE game "love/"
// lie beside the program.
//
//     bench_objects [N]       N defaults to 10000
#include "BenchPictures.h"
#include "BenchWindow.h"
#include "LoveScene.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Render/RenderClipper.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "core/InreListener.h"
#include "core/NRE.h"
#include "src/FileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace ZAV;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kDefaultCount = 10000;
constexpr double kSceneSeconds = 5.0;
constexpr float kPi = 3.1415927f;
constexpr uint32_t kBackground = 0xFF000000;
constexpr uint8_t kDiscRgba[4] = {0x40, 0xC0, 0xF0, 0xFF};
constexpr const char* kScriptName = "objects.lua";

using Clock = std::chrono::steady_clock;

// An object that shows one engine animation, which it owns, as a picture-bearing game object
// does: the animation advances with the object and is drawn turned and scaled as the object is
// on screen.
class CPictureObject : public CObject {
public:
    explicit CPictureObject(CAnimation* animation) : animation_(animation) {}

    void Update(float dt, InputContext& input) override
    {
        CObject::Update(dt, input);
        animation_->Update(dt);
    }

    void Render() override
    {
        animation_->RenderEx(GetScreenX(), GetScreenY(), GetScreenAngle() * kPi / 180.0f, GetScreenScaleX(),
                             GetScreenScaleY());
    }

private:
    std::unique_ptr<CAnimation> animation_;
};

// Takes the animation over; nil when the script has none to give.
CObject* CreatePicture(CAnimation* animation)
{
    if (animation == nullptr)
        return nullptr;
    return ManageNewObject(std::make_unique<CPictureObject>(animation));
}

// The engine as the objects see it during the benchmark.
class CBenchEngine : public IEngineServices {
public:
    int GetRunState() const override { return kRunStateRunning; }
    uint64_t GetFrameCounter() const override { return frames; }
    float GetMouseX() const override { return 0.0f; }
    float GetMouseY() const override { return 0.0f; }
    void SetMousePosition(float, float) override {}
    bool IsTestMode() const override { return false; }
    bool IsSameZRenderReorderEnabled() const override { return false; }
    CObjectManager* GetObjectManager() const override { return manager.get(); }

    uint64_t frames = 0;
    std::unique_ptr<CObjectManager> manager = std::make_unique<CObjectManager>();
};

// The engine's frame as far as the objects go: the script's "OnUpdate", the update pass, then
// the render pass inside the engine's clip rectangle.
class CObjectScene : public InreListener {
public:
    CObjectScene(NRE& nre, lua_State* L, CBenchEngine& engine, int count, int side)
        : nre_(nre), L_(L), engine_(engine), count_(count), side_(side)
    {
    }

    bool FrameFunc() override
    {
        const Clock::time_point now = Clock::now();
        // The window's paint may draw before the first frame: counting starts here.
        if (!started_) {
            started_ = true;
            start_ = now;
            frames_ = 0;
            script_ = update_ = render_ = endScene_ = {};
        }
        const float dt = nre_.Timer_GetDelta();
        ++engine_.frames;
        Lua::Call(L_, "OnUpdate", dt);
        const Clock::time_point scripted = Clock::now();
        engine_.manager->Update(dt);
        const Clock::time_point updated = Clock::now();
        script_ += scripted - now;
        update_ += updated - scripted;
        return std::chrono::duration<double>(now - start_).count() >= kSceneSeconds;
    }

    bool RenderFunc() override
    {
        if (!nre_.Gfx_BeginScene())
            return false;
        nre_.Gfx_Clear(kBackground);
        screen_.Push();
        const Clock::time_point begun = Clock::now();
        engine_.manager->Render();
        const Clock::time_point rendered = Clock::now();
        screen_.Pop();
        ResetRenderClipping();
        nre_.Gfx_EndScene();
        render_ += rendered - begun;
        endScene_ += Clock::now() - rendered;
        ++frames_;
        return false;
    }

    double Report() const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        const double fps = frames_ / seconds;
        std::printf("N=%d S=%d frames=%d fps=%.1f\n", count_, side_, frames_, fps);
        // Where a frame goes on the game's thread: the render pass records the frame's drawing, the
        // end of the scene hands it to the render thread and waits until the frame before is shown.
        const auto perFrame = [this](Clock::duration phase) {
            return frames_ > 0 ? std::chrono::duration<double, std::milli>(phase).count() / frames_ : 0.0;
        };
        std::printf("  per frame: script %.2f ms, update %.2f ms, render pass %.2f ms, end of scene %.2f ms\n",
                    perFrame(script_), perFrame(update_), perFrame(render_), perFrame(endScene_));
        std::fflush(stdout);
        return fps;
    }

private:
    NRE& nre_;
    lua_State* L_;
    CBenchEngine& engine_;
    int count_;
    int side_;
    bool started_ = false;
    int frames_ = 0;
    Clock::time_point start_;
    Clock::duration script_{};
    Clock::duration update_{};
    Clock::duration render_{};
    Clock::duration endScene_{};
    CRenderClipper screen_;
};

// An opaque disc on a transparent square, so blending has work to do, as a PNG file.
bool WriteDiscPicture(const FS::Path& path, int side)
{
    std::vector<uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
    const float centre = static_cast<float>(side) / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre;
            const float dy = static_cast<float>(y) + 0.5f - centre;
            if (dx * dx + dy * dy <= centre * centre)
                std::copy(kDiscRgba, kDiscRgba + 4, &rgba[(static_cast<std::size_t>(y) * side + x) * 4]);
        }
    }
    const std::vector<uint8_t> png = BenchPictures::EncodeRgbaPng(side, side, rgba);
    if (png.empty())
        return false;
    FS::WriteWholeFile(path, png.data(), png.size());
    return true;
}

// The folder of the running program, with its trailing "/".
std::string ProgramFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "./";
    const std::string full(path, static_cast<std::size_t>(length));
    return full.substr(0, full.find_last_of('/') + 1);
}

// Answers the scene's frame rate, or nothing when it could not run.
std::optional<double> RunScene(NRE& nre, const FS::Path& folder, int side, int count)
{
    const FS::Path picture = folder / ("disc_" + std::to_string(side) + ".png");
    if (!WriteDiscPicture(picture, side)) {
        std::fprintf(stderr, "bench_objects: no %d x %d picture\n", side, side);
        return std::nullopt;
    }
    std::optional<double> fps;
    // The animations hold their texture through the resource manager, which outlives them.
    CResourceManager resources(nre);
    SAnimationServices services;
    services.resources = &resources;
    SetAnimationServices(services);
    {
        CBenchEngine engine;
        IEngineServices* previous = SetEngineServices(&engine);
        {
            CScriptManager scripts;
            lua_State* L = scripts.GetState();
            RegisterScriptClasses(L);
            Lua::CClass<CPictureObject>(L, "CPictureObject").Base<CObject>();
            Lua::Function(L, "CreatePicture", &CreatePicture);
            const std::string script = ProgramFolder() + kScriptName;
            if (luaL_dofile(L, script.c_str()) != 0) {
                std::fprintf(stderr, "bench_objects: %s\n", lua_tostring(L, -1));
            } else {
                Lua::Call(L, "Setup", count, kScreenWidth, kScreenHeight, FS::ToString(picture));
                CObjectScene scene(nre, L, engine, count, side);
                nre.System_SetStateListener(nreListenerState::Listener, &scene);
                nre.System_Start();
                nre.System_SetStateListener(nreListenerState::Listener, nullptr);
                fps = scene.Report();
            }
            engine.manager.reset();
        }
        SetEngineServices(previous);
    }
    SetAnimationServices({});
    return fps;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : kDefaultCount;
    if (count < 0) {
        std::fprintf(stderr, "usage: bench_objects [N]\n");
        return 2;
    }
    NRE* nre = OpenBenchWindow("bench_objects", 0);
    if (nre == nullptr)
        return 1;
    const FS::CPrivateTemporaryFolder pictures;
    std::string ratios;
    std::map<int, double> rates;
    bool ok = true;
    for (const int side : {64, 4}) {
        const std::optional<double> fps = RunScene(*nre, pictures.Folder(), side, count);
        if (!fps) {
            ok = false;
            break;
        }
        rates[side] = *fps;
        if (const std::optional<double> love = RunLoveScene(ProgramFolder(), side, count); love && *love > 0.0)
            ratios += " S=" + std::to_string(side) + " x" + std::to_string(*fps / *love).substr(0, 4);
    }
    if (!ratios.empty())
        std::printf("bench_objects / love11:%s\n", ratios.c_str());
    // The batcher runs in its own process, after the engine's scenes, in the same run.
    std::string batcherRatios;
    if (ok) {
        for (const auto& [side, batcher] : RunBatcherScenes(ProgramFolder(), count))
            if (batcher > 0.0 && rates.count(side) != 0)
                batcherRatios +=
                    " S=" + std::to_string(side) + " x" + std::to_string(rates[side] / batcher).substr(0, 4);
    }
    if (!batcherRatios.empty())
        std::printf("bench_objects / batcher:%s\n", batcherRatios.c_str());
    nre->System_Release();
    return ok ? 0 : 1;
}
