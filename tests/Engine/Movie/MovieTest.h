#pragma once

#include "ClipPlayer/Manager.h"
#include "ClipPlayer/VideoClip.h"
#include "Engine/Movie/MovieClipManager.h"
#include "Engine/Movie/MovieObject.h"
#include "Engine/Object/ObjectFactory.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include "MovieFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace ZAV::Test {

constexpr float kFrameTime = 1.0f / 24.0f;

inline std::string ClipBytes(const MovieFixtures::SClipSpec& spec)
{
    const auto bytes = MovieFixtures::EncodeBarClip(spec);
    return {bytes.begin(), bytes.end()};
}

// Waits (bounded) until the workers have filled the clip's queue or reached the end, so the
// frame due after the next update is decoded whatever the machine's load.
inline void WaitForDecoding(CMovieObject& movie)
{
    clipplayer::VideoClip* clip = movie.GetVideoClip();
    if (!clip)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && !clip->isDone() &&
           (clip->isSeeking() ||
            (clip->getReadyFrameCount() < clip->getPrecachedFrameCount() && !clip->isEndOfStream())))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The movie module as the engine runs it: the clip player installed, an object manager, and
// the plain and alpha bar clips under "movies/" of the program folder, which is the current
// folder. The clip player outlives the objects. A derived test holds the platform instance and
// deletes the objects (DeleteObjects) before its platform goes.
class MovieTestBase : public testing::Test {
protected:
    MovieTestBase() : previousFolder_(FS::GetCurrentPath())
    {
        folder_.Write("movies/bars.ogv", ClipBytes(MovieFixtures::PlainClip()));
        folder_.Write("movies/alpha.ogv", ClipBytes(MovieFixtures::AlphaClip()));
        FS::SetCurrentPath(folder_.Path());
        SetMovieClipManager(clips_.get());
    }
    ~MovieTestBase() override
    {
        DeleteObjects();
        SetMovieClipManager(nullptr);
        FS::SetCurrentPath(previousFolder_);
    }
    void DeleteObjects() { engine_.manager.reset(); }

    CMovieObject* Movie(const std::string& video, const std::string& sound = "", bool alpha = false)
    {
        return ManageNewObject(std::make_unique<CMovieObject>(FS::ToPath(video), FS::ToPath(sound), alpha));
    }

    // One frame of the engine: the object manager's update pass after the decoders caught up.
    void Step(CMovieObject& movie, float dt = kFrameTime)
    {
        WaitForDecoding(movie);
        engine_.manager->Update(dt);
    }

    CTempFolder folder_;
    FS::Path previousFolder_;
    CLogCapture log_;
    std::unique_ptr<clipplayer::Manager> clips_ = CreateMovieClipManager();
    CTestEngine engine_;
};

} // namespace ZAV::Test
