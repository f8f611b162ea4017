// Background texture loading while the game draws: 200 PNG pictures of 512 x 512 (made here, in
// a temporary folder) are requested as delay-loaded animations while the frame loop draws a
// scene of 1000 blended 64 x 64 sprites at 60 frames per second. Prints:
//   - decoding the files one after another on one thread (the libpng decoder), per second, alone
//     and beside the same frame loop (the loader competes with the drawing for the processors);
//   - the loader's textures per second with nothing drawn;
//   - the time until every animation has its texture, and textures per second;
//   - the longest frame (the frame and render work) while loading and while idle.
// Run under Xvfb with Mesa's software OpenGL:
//
//     bench_texture_loading [count]     count defaults to 200
#include "BenchPictures.h"
#include "BenchWindow.h"
#include "Engine/Animation/AnimationFactory.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "core/InreListener.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "core/NRE.h"
#include "helpers/nreSprite.h"
#include "src/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kDefaultCount = 200;
constexpr int kSide = 512;
constexpr int kSceneSprites = 1000;
constexpr int kSceneSpriteSide = 64;
constexpr double kIdleSeconds = 3.0;
constexpr double kLoadingLimitSeconds = 120.0;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Smooth colour waves with a little per-picture noise: compresses like painted content.
std::vector<uint8_t> MakePicture(int index)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
    uint32_t noise = 2463534242u + static_cast<uint32_t>(index) * 7919u;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<uint8_t>((x + index * 3) ^ (noise & 7));
            p[1] = static_cast<uint8_t>((y * 2 + index) ^ (noise >> 8 & 7));
            p[2] = static_cast<uint8_t>(((x + y) / 2) ^ (noise >> 16 & 7));
            p[3] = static_cast<uint8_t>(x < 32 || y < 32 ? 0 : 255);
        }
    }
    return BenchPictures::EncodeRgbaPng(kSide, kSide, rgba);
}

std::string PictureName(int index)
{
    return "pictures/picture_" + std::to_string(index) + ".png";
}

// Every file read and decoded on this thread, one after another.
double SequentialDecodesPerSecond(int count)
{
    const Clock::time_point start = Clock::now();
    size_t pixels = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t size = 0;
        const auto bytes = FS::ReadWholeFile(PictureName(i), &size);
        const ImageData image = DecodePNG(bytes.get(), static_cast<size_t>(size));
        pixels += static_cast<size_t>(image.width) * image.height;
    }
    const double seconds = Seconds(Clock::now() - start);
    return pixels > 0 ? count / seconds : 0.0;
}

// The frame loop: draws the scene every frame and measures each frame's work. In the loading
// phase the animations are requested in the first frame, and the phase ends when all have
// their textures.
class CLoadingScene : public InreListener {
public:
    CLoadingScene(NRE& nre, ZAV::nreSprite& sprite) : nre_(nre), sprite_(sprite) {}

    void StartIdle() { Start(nullptr, 0); }
    // Runs until the flag is set by another thread.
    void StartBeside(const std::atomic<bool>* finished)
    {
        Start(nullptr, 0);
        finished_ = finished;
    }
    void StartLoading(ZAV::CResourceManager* resources, int count) { Start(resources, count); }

    bool FrameFunc() override
    {
        frameStart_ = Clock::now();
        if (resources_ != nullptr && animations_.empty()) {
            loadStart_ = frameStart_;
            for (int i = 0; i < count_; ++i)
                animations_.emplace_back(
                    ZAV::CreateAnimationByPathDelayLoaded(*resources_, false, PictureName(i)));
        }
        if (resources_ != nullptr) {
            const bool all = std::all_of(animations_.begin(), animations_.end(),
                                         [](const auto& a) { return a->IsTextureArrived(); });
            if (all && !loaded_) {
                loaded_ = true;
                loadEnd_ = frameStart_;
            }
            return loaded_ || Seconds(frameStart_ - start_) > kLoadingLimitSeconds;
        }
        if (finished_ != nullptr)
            return finished_->load();
        return Seconds(frameStart_ - start_) >= kIdleSeconds;
    }

    bool RenderFunc() override
    {
        if (nre_.Gfx_BeginScene()) {
            nre_.Gfx_Clear(0xFF000000);
            for (int i = 0; i < kSceneSprites; ++i) {
                const float x = static_cast<float>((i * 37) % kScreenWidth);
                const float y = static_cast<float>((i * 91) % kScreenHeight);
                sprite_.RenderEx(x, y, static_cast<float>(i) * 0.01f + angle_);
            }
            nre_.Gfx_EndScene();
        }
        angle_ += 0.01f;
        // The first frames compile the GL programs and warm the driver up.
        if (++frames_ > kWarmUpFrames)
            longest_ = std::max(longest_, Clock::now() - frameStart_);
        return false;
    }

    double LongestFrameMs() const { return Seconds(longest_) * 1000.0; }
    double LoadingSeconds() const { return loaded_ ? Seconds(loadEnd_ - loadStart_) : -1.0; }
    int Frames() const { return frames_; }
    void DropAnimations() { animations_.clear(); }

private:
    static constexpr int kWarmUpFrames = 10;

    void Start(ZAV::CResourceManager* resources, int count)
    {
        resources_ = resources;
        finished_ = nullptr;
        count_ = count;
        start_ = Clock::now();
        frames_ = 0;
        loaded_ = false;
        longest_ = Clock::duration::zero();
    }

    NRE& nre_;
    ZAV::nreSprite& sprite_;
    ZAV::CResourceManager* resources_ = nullptr;
    const std::atomic<bool>* finished_ = nullptr;
    int count_ = 0;
    std::vector<std::unique_ptr<ZAV::CAnimation>> animations_;
    Clock::time_point start_;
    Clock::time_point frameStart_;
    Clock::time_point loadStart_;
    Clock::time_point loadEnd_;
    Clock::duration longest_{};
    bool loaded_ = false;
    int frames_ = 0;
    float angle_ = 0.0f;
};

nreTexture MakeSceneTexture(NRE& nre)
{
    const nreTexture tex = nre.Texture_Create(kSceneSpriteSide, kSceneSpriteSide);
    int pitch = 0;
    if (uint32_t* pixels = nre.Texture_Lock(tex, false, 0, 0, 0, 0, &pitch)) {
        for (int y = 0; y < kSceneSpriteSide; ++y)
            for (int x = 0; x < kSceneSpriteSide; ++x)
                pixels[y * pitch + x] = (x + y) % 16 < 8 ? 0xC040C0F0u : 0x00000000u;
        nre.Texture_Unlock(tex);
    }
    return tex;
}

// The loader with nothing drawn: every picture queued at once, the main thread only waiting.
double LoaderAlonePerSecond(NRE& nre, int count)
{
    ZAV::CResourceManager resources(nre);
    std::atomic<int> done{0};
    std::vector<ZAV::TexturePtr> kept(static_cast<size_t>(count));
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i)
        resources.AddDelayLoadedAnimation(
            PictureName(i),
            [&, i] {
                kept[static_cast<size_t>(i)] = resources.GetTexture(PictureName(i));
                ++done;
            },
            &kept[static_cast<size_t>(i)]);
    while (done < count && Seconds(Clock::now() - start) < kLoadingLimitSeconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done == count ? count / Seconds(Clock::now() - start) : 0.0;
}

void Run(NRE& nre, CLoadingScene& scene)
{
    nre.System_SetStateListener(nreListenerState::Listener, &scene);
    nre.System_Start();
    nre.System_SetStateListener(nreListenerState::Listener, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : kDefaultCount;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_texture_loading [count]\n");
        return 2;
    }
    const FS::Path folder = FS::CreatePrivateTemporaryFolder();
    FS::SetCurrentPath(folder);
    FS::CreateDirectories("pictures");
    for (int i = 0; i < count; ++i) {
        const std::vector<uint8_t> png = MakePicture(i);
        FS::WriteWholeFile(PictureName(i), png.data(), png.size());
    }
    const double sequential = SequentialDecodesPerSecond(count);

    NRE* nre = OpenBenchWindow("bench_texture_loading", 60);
    int status = 0;
    if (nre == nullptr) {
        status = 1;
    } else {
        const double loaderAlone = LoaderAlonePerSecond(*nre, count);
        const nreTexture tex = MakeSceneTexture(*nre);
        {
            ZAV::nreSprite sprite(tex, 0, 0, kSceneSpriteSide, kSceneSpriteSide);
            ZAV::CResourceManager resources(*nre);
            CLoadingScene scene(*nre, sprite);
            scene.StartIdle();
            Run(*nre, scene);
            const double idleLongest = scene.LongestFrameMs();
            std::atomic<bool> decoded{false};
            double besideDrawing = 0.0;
            std::thread decoder([&] {
                besideDrawing = SequentialDecodesPerSecond(count);
                decoded = true;
            });
            scene.StartBeside(&decoded);
            Run(*nre, scene);
            decoder.join();
            scene.StartLoading(&resources, count);
            Run(*nre, scene);
            const double loadingLongest = scene.LongestFrameMs();
            const double loadingSeconds = scene.LoadingSeconds();
            scene.DropAnimations();

            std::printf("pictures=%d size=%dx%d\n", count, kSide, kSide);
            std::printf(
                "sequential decode (one thread, libpng): %.1f textures/s alone, %.1f beside the frame loop\n",
                sequential, besideDrawing);
            std::printf("background loading with nothing drawn: %.1f textures/s (%.2fx sequential alone)\n",
                        loaderAlone, loaderAlone / sequential);
            if (loadingSeconds < 0) {
                std::printf("background loading did not finish in %.0f s\n", kLoadingLimitSeconds);
                status = 1;
            } else {
                std::printf(
                    "background loading: all loaded in %.3f s, %.1f textures/s (%.2fx sequential beside the frame loop)\n",
                    loadingSeconds, count / loadingSeconds, count / loadingSeconds / besideDrawing);
            }
            std::printf("longest frame: %.2f ms while loading, %.2f ms idle (%.2fx)\n", loadingLongest,
                        idleLongest, loadingLongest / idleLongest);
            std::fflush(stdout);
        }
        nre->Texture_Free(tex);
        nre->System_Release();
    }
    FS::SetCurrentPath(FS::GetTempDirectoryPath());
    FS::RemoveAll(folder);
    return status;
}
