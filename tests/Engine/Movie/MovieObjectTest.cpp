#include "ClipPlayer/MemoryDataSource.h"
#include "Engine/Movie/MovieObjectScript.h"
#include "Engine/Object/ObjectScript.h"
#include "Graphic/TextureLockGuard.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "support/LogLines.h"
#include "support/PixelTextureNRE.h"
#include "support/ScriptTesting.h"

#include "MovieTest.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using Test::GlobalText;
using Test::kFrameTime;
using Test::RunScript;

// Movies over textures in memory: the frame a movie shows is read back from its current frame
// texture.
class MovieObjectTest : public ZAV::Test::MovieTestBase {
protected:
    MovieObjectTest()
    {
        RegisterScriptInvokeProviderScript(L());
        RegisterObjectScript(L());
        RegisterMovieObjectScript(L());
        RunScript(L(), R"lua(
            ends = 0
            function OnMovieEnd(movie)
                ends = ends + 1
                lastEnded = movie:GetVideoPath()
                endLength = string.format("%d frames, %.4f s", movie:GetNumFrames(), movie:GetDuration())
            end)lua");
    }
    ~MovieObjectTest() override { DeleteObjects(); }

    lua_State* L() const { return scripts_.GetState(); }

    // The frame number that the bars of the movie's current frame texture show.
    int ShownFrame(CMovieObject& movie, int row = -1)
    {
        if (row < 0)
            row = movie.GetFrameHeight() / 2;
        CTextureLockGuard lock(platform_.Instance(), movie.GetCurrentFrameTexture(), true);
        if (!lock.IsLocked())
            return -2;
        return MovieFixtures::ReadFrameBars(reinterpret_cast<const std::uint8_t*>(lock.GetPixels()),
                                            movie.GetFrameWidth(), lock.GetPitch() * 4, row);
    }

    CMovieObject* ScriptMovie(const std::string& create)
    {
        RunScript(L(), "movie = " + create);
        return Lua::Global(L(), "movie").As<CMovieObject*>();
    }

    int Ends()
    {
        RunScript(L(), "endsText = tostring(ends)");
        return std::stoi(GlobalText(L(), "endsText"));
    }

    ZAV::Test::CPixelTexturePlatform platform_{folder_.Path()};
    CScriptManager scripts_;
};

TEST_F(MovieObjectTest, ShowsTheFrameOfTheClipsTimeAtEverySpeed)
{
    for (const float speed : {1.0f, 2.0f}) {
        CMovieObject* movie = Movie("movies/bars.ogv");
        movie->SetDestroysOnEnd(false);
        movie->SetVideoSpeed(speed);
        movie->PlayMovie();
        ASSERT_TRUE(movie->IsPlaying());
        EXPECT_EQ(ShownFrame(*movie), 0);
        const int step = static_cast<int>(speed);
        for (int frame = step; frame < movie->GetNumFrames(); frame += step) {
            Step(*movie);
            ASSERT_EQ(ShownFrame(*movie), frame) << "speed " << speed;
            EXPECT_EQ(movie->GetCurrentFrameNumber(), frame);
        }
        movie->Destroy();
    }
}

TEST_F(MovieObjectTest, ReportsTheClipsShapeAndTimes)
{
    CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/bars.ogv", "", false))lua");
    RunScript(L(), R"lua(
        movie:SetVideoSpeed(2)
        shape = table.concat({movie:GetNumFrames(), movie:GetFPS(), movie:GetDuration(), movie:GetPlayingTime(),
                              movie:GetFrameWidth(), movie:GetFrameHeight(), movie:GetVideoPath(),
                              tostring(movie:IsPlaying()), tostring(movie:IsCyclic()), tostring(movie:IsDestroysOnEnd()),
                              movie:GetSoundDelay(), movie:GetSoundFadeInDuration()}, " "))lua");
    EXPECT_EQ(GlobalText(L(), "shape"), "48 24 2 1 100 60 movies/bars.ogv false false true -0.15000000596046 1");
    EXPECT_EQ(movie->GetName(), "movies/bars.ogv");
    CMovieObject* alpha = Movie("movies/alpha.ogv", "", true);
    EXPECT_EQ(alpha->GetFrameWidth(), 64);
    EXPECT_EQ(alpha->GetFrameHeight(), 48);
}

TEST_F(MovieObjectTest, SeekShowsTheFrameAndLeavesAStoppedMovieStopped)
{
    CMovieObject* movie = Movie("movies/bars.ogv");
    struct Case {
        int target;
        int shown;
    };
    for (const Case& c : {Case{37, 37}, Case{-5, 0}, Case{1000, 47}, Case{17, 17}}) {
        movie->SeekToFrame(c.target);
        EXPECT_EQ(ShownFrame(*movie), c.shown) << c.target;
        EXPECT_FALSE(movie->IsPlaying());
        EXPECT_NEAR(movie->GetCurrentTime(), c.shown / 24.0f, 1e-4);
    }
    movie->SetCurrentTime(1.0f);
    EXPECT_EQ(ShownFrame(*movie), 23);
    movie->Rewind(true);
    EXPECT_EQ(ShownFrame(*movie), 47);
    movie->Rewind(false);
    EXPECT_EQ(ShownFrame(*movie), 0);

    movie->PlayMovie();
    movie->SeekToFrame(30);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_EQ(ShownFrame(*movie), 30);
    Step(*movie);
    EXPECT_EQ(ShownFrame(*movie), 31);
}

TEST_F(MovieObjectTest, ACyclicMovieLoopsWithoutEnding)
{
    CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/bars.ogv", "", false))lua");
    RunScript(L(), R"lua(movie:AddEndAction("OnMovieEnd") movie:SetCyclic(true) movie:PlayMovie())lua");
    for (int step = 1; step < 48 * 2 + 3; ++step) {
        Step(*movie);
        ASSERT_EQ(ShownFrame(*movie), step % 48) << step;
    }
    EXPECT_FALSE(movie->IsDestroyed());
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_EQ(Ends(), 0);
}

TEST_F(MovieObjectTest, TheEndRunsTheEndActionsOnceAndDestroysOrStops)
{
    for (const bool destroys : {true, false}) {
        CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/bars.ogv", "", false))lua");
        RunScript(L(), std::string("movie:SetDestroysOnEnd(") + (destroys ? "true" : "false") + ")");
        RunScript(L(), R"lua(ends = 0 movie:AddEndAction("OnMovieEnd") movie:PlayMovie())lua");
        movie->SetVideoSpeed(4.0f);
        for (int step = 0; step < 40 && movie->IsPlaying() && !movie->IsDestroyed(); ++step)
            Step(*movie);
        EXPECT_EQ(Ends(), 1) << destroys;
        EXPECT_EQ(GlobalText(L(), "lastEnded"), "movies/bars.ogv");
        EXPECT_EQ(movie->IsDestroyed(), destroys);
        if (destroys) {
            // Deleted by the object manager's next pass.
            EXPECT_EQ(engine_.manager->GetObjectCount(), 1u);
            engine_.manager->Update(0.0f);
            EXPECT_EQ(engine_.manager->GetObjectCount(), 0u);
        } else {
            EXPECT_FALSE(movie->IsPlaying());
            EXPECT_FLOAT_EQ(movie->GetCurrentTime(), 0.0f);
            movie->Destroy();
            engine_.manager->Update(0.0f);
        }
    }
}

// A speed that is not a number, or below 0, would hold the movie short of its end for ever:
// refused, and the movie still ends at the speed it had.
TEST_F(MovieObjectTest, SpeedsThatCannotReachTheEndAreRefused)
{
    CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/bars.ogv", "", false))lua");
    RunScript(L(), R"lua(ends = 0 movie:AddEndAction("OnMovieEnd") movie:PlayMovie() movie:SetVideoSpeed(4)
        movie:SetVideoSpeed(0 / 0) movie:SetVideoSpeed(-1) movie:SetVideoSpeed(-1 / 0) movie:SetVideoSpeed(1 / 0))lua");
    EXPECT_FLOAT_EQ(movie->GetVideoSpeed(), 4.0f);
    EXPECT_EQ(ZAV::Test::ErrorLineCount(log_.Text()), 4u) << log_.Text();
    EXPECT_TRUE(log_.Contains("movies/bars.ogv - video speed -1 is outside 0 or 0.001 to 1000; not taken."));
    for (int step = 0; step < 40 && !movie->IsDestroyed(); ++step)
        Step(*movie);
    EXPECT_EQ(Ends(), 1);
}

// A cut-scene whose end action drives the game: whatever position its last page gives (a
// damaged one promising millions of frames or none), when cut from a longer clip, and when a
// damaged packet ends the decoding early, the movie shows the frames the clip holds, from the cut
// on, and ends with its end actions, which read the frames shown as its length.
TEST_F(MovieObjectTest, AMovieWithADamagedOrCutClipPlaysWhatItHoldsAndRunsItsEndActions)
{
    using MovieFixtures::ELastPosition;
    MovieFixtures::SClipSpec spec = MovieFixtures::PlainClip();
    spec.frames = 25;
    spec.pagePerFrame = true;
    const std::vector<std::uint8_t> clip = MovieFixtures::EncodeBarClip(spec);
    const auto lastPosition = [&](ELastPosition position) {
        return MovieFixtures::WithLastPosition(clip, spec.keyFrameInterval, position);
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int frames;
        int first;        // the frame of the original shown first
        int promised = 0; // the frames its positions promise before it plays, when not `frames`
    };
    const Case cases[] = {
        {"far past the end", lastPosition(ELastPosition::TooLarge), 25, 0},
        {"back to the start", lastPosition(ELastPosition::BackToTheStart), 25, 0},
        {"all zeros", lastPosition(ELastPosition::AllZeros), 25, 0},
        {"running backwards", lastPosition(ELastPosition::Backwards), 25, 0},
        {"at 1", lastPosition(ELastPosition::One), 25, 0},
        {"at three frames", lastPosition(ELastPosition::TooSmall), 25, 0},
        {"cut after a key frame", MovieFixtures::CutByStreamCopy(clip, 13), 12, 13},
        {"a packet refused near the end",
         MovieFixtures::WithDamagedPacket(clip, 23, MovieFixtures::EPacketDamage::Refused), 23, 0, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.Write("movies/damaged.ogv", std::string(c.bytes.begin(), c.bytes.end()));
        CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/damaged.ogv", "", false))lua");
        RunScript(L(), R"lua(ends = 0 movie:AddEndAction("OnMovieEnd") movie:PlayMovie())lua");
        EXPECT_EQ(movie->GetNumFrames(), c.promised ? c.promised : c.frames);
        EXPECT_EQ(ShownFrame(*movie), c.first);
        int shown = 1;
        for (int step = 0; step < 40 && movie->IsPlaying() && !movie->IsDestroyed(); ++step) {
            Step(*movie);
            if (!movie->IsDestroyed() && ShownFrame(*movie) == c.first + shown)
                ++shown;
        }
        EXPECT_EQ(shown, c.frames) << "frames shown in order";
        EXPECT_EQ(Ends(), 1);
        EXPECT_EQ(GlobalText(L(), "lastEnded"), "movies/damaged.ogv");
        char length[64];
        std::snprintf(length, sizeof length, "%d frames, %.4f s", c.frames, c.frames / 24.0);
        EXPECT_EQ(GlobalText(L(), "endLength"), length);
        engine_.manager->Update(0.0f);
    }
}

// A cut-scene whose very first frame cannot be decoded has nothing to show: it ends at once, and
// its end actions read no frames as its length.
TEST_F(MovieObjectTest, AMovieWhoseFirstFrameCannotBeDecodedEndsAtOnceWithNoFrames)
{
    const std::vector<std::uint8_t> clip =
        MovieFixtures::WithDamagedPacket(MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip()), 0,
                                         MovieFixtures::EPacketDamage::Refused);
    folder_.Write("movies/damaged.ogv", std::string(clip.begin(), clip.end()));
    CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/damaged.ogv", "", false))lua");
    RunScript(L(), R"lua(ends = 0 movie:AddEndAction("OnMovieEnd") movie:PlayMovie())lua");
    for (int step = 0; step < 3 && !movie->IsDestroyed(); ++step)
        Step(*movie);
    EXPECT_TRUE(movie->IsDestroyed());
    EXPECT_EQ(Ends(), 1);
    EXPECT_EQ(GlobalText(L(), "endLength"), "0 frames, 0.0000 s");
}

// Starting or moving a movie never runs its end actions inside that call, also when the movie has
// nothing to show and so ends at once: they run in its next update, once. An end action that
// moves the movie again (here one that rewinds it) thus runs once an update, where it ran inside
// itself until the script's stack overflowed; a playable movie moved by it rests there.
TEST_F(MovieObjectTest, NoCallThatStartsOrMovesAMovieRunsItsEndActions)
{
    const std::vector<std::uint8_t> refused =
        MovieFixtures::WithDamagedPacket(MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip()), 0,
                                         MovieFixtures::EPacketDamage::Refused);
    folder_.Write("movies/damaged.ogv", std::string(refused.begin(), refused.end()));
    RunScript(L(), R"lua(
        function OnEndRewinding(movie)
            ends = ends + 1
            movie:Rewind(false)
        end)lua");
    struct Call {
        const char* name;
        const char* setUp; // before `ends` is counted
        std::function<void(CMovieObject&)> call;
    };
    const auto script = [this](const char* text) { return [this, text](CMovieObject&) { RunScript(L(), text); }; };
    const Call calls[] = {
        {"PlayMovie", "", script("movie:PlayMovie()")},
        {"Rewind to the start", "", script("movie:Rewind(false)")},
        {"Rewind to the end", "", script("movie:Rewind(true)")},
        {"SetCurrentTime", "", script("movie:SetCurrentTime(0.5)")},
        {"SeekToFrame", "", [](CMovieObject& movie) { movie.SeekToFrame(3); }},
        {"SeekToFrame while playing", "movie:SetCyclic(true) movie:PlayMovie() movie:SetCyclic(false)",
         [](CMovieObject& movie) { movie.SeekToFrame(3); }},
        {"SetCyclic(false) while playing a loop", "movie:SetCyclic(true) movie:PlayMovie()",
         script("movie:SetCyclic(false)")},
    };
    struct Clip {
        const char* path;
        bool ends; // in the next update
    };
    for (const Clip& clip : {Clip{"movies/damaged.ogv", true}, Clip{"movies/bars.ogv", false}}) {
        for (const Call& c : calls) {
            for (const bool destroys : {false, true}) {
                SCOPED_TRACE(std::string(clip.path) + ", " + c.name + (destroys ? ", destroyed on its end" : ""));
                CMovieObject* movie =
                    ScriptMovie(std::string("CreateMovieObject(\"") + clip.path + "\", \"\", false)");
                movie->SetDestroysOnEnd(destroys);
                // The damaged clip's decoder has met its first packet: a seek that came first would
                // find the frames after the next key frame, which decode.
                ZAV::Test::WaitForDecoding(*movie);
                RunScript(L(), std::string("movie:AddEndAction(\"OnEndRewinding\") ") + c.setUp);
                RunScript(L(), "ends = 0");
                c.call(*movie);
                EXPECT_EQ(Ends(), 0) << "within the call";
                for (int update = 1; update <= 3; ++update) {
                    engine_.manager->Update(kFrameTime);
                    // Destroyed by its end, it is deleted in the pass after it.
                    const int expected = !clip.ends ? 0 : destroys ? 1 : update;
                    EXPECT_EQ(Ends(), expected) << "after update " << update;
                }
                EXPECT_EQ(engine_.manager->GetObjectCount(), clip.ends && destroys ? 0u : 1u);
                if (!clip.ends) {
                    EXPECT_FALSE(movie->IsDestroyed());
                }
                if (!(clip.ends && destroys)) {
                    movie->Destroy();
                    engine_.manager->Update(0.0f);
                }
            }
        }
    }
}

// A damaged movie made cyclic once its decoder met the damage loops over the frames before it,
// from its first, without ending.
TEST_F(MovieObjectTest, ADamagedMovieMadeCyclicLoopsOverTheFramesBeforeTheDamage)
{
    constexpr int kDamagedFrame = 10;
    const std::vector<std::uint8_t> clip =
        MovieFixtures::WithDamagedPacket(MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip()), kDamagedFrame,
                                         MovieFixtures::EPacketDamage::Refused);
    folder_.Write("movies/damaged.ogv", std::string(clip.begin(), clip.end()));
    CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/damaged.ogv", "", false))lua");
    RunScript(L(), R"lua(ends = 0 movie:AddEndAction("OnMovieEnd") movie:PlayMovie())lua");
    ASSERT_EQ(ShownFrame(*movie), 0);
    bool cyclic = false;
    for (int step = 1; step < 4 * kDamagedFrame; ++step) {
        if (!cyclic && movie->GetVideoClip()->isEndOfStream()) {
            RunScript(L(), "movie:SetCyclic(true)");
            cyclic = true;
        }
        Step(*movie);
        ASSERT_EQ(ShownFrame(*movie), step % kDamagedFrame) << step;
    }
    EXPECT_TRUE(cyclic);
    EXPECT_EQ(movie->GetNumFrames(), kDamagedFrame);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_EQ(Ends(), 0);
}

// Minutes into a movie, the frame shown and the frame number that compositions read follow the
// time (in single precision, frame 1605's time at 25 frames a second read as frame 1604).
TEST_F(MovieObjectTest, FramesMinutesIntoAMovieAreNumberedByTheirTime)
{
    folder_.Write("movies/long.ogv", ZAV::Test::ClipBytes(MovieFixtures::LongClip()));
    CMovieObject* movie = Movie("movies/long.ogv");
    ASSERT_EQ(movie->GetNumFrames(), 120 * 25);
    for (int frame = 1600; frame < 1700; ++frame) {
        movie->SeekToFrame(frame);
        ASSERT_EQ(movie->GetCurrentFrameNumber(), frame);
        ASSERT_EQ(ShownFrame(*movie), frame % 256) << frame;
    }
    movie->PlayMovie();
    for (int frame = 1700; frame < 1710; ++frame) {
        Step(*movie, 1.0f / 25.0f);
        ASSERT_EQ(movie->GetCurrentFrameNumber(), frame);
        ASSERT_EQ(ShownFrame(*movie), frame % 256) << frame;
    }
}

TEST_F(MovieObjectTest, PausingTheParentPausesThePicture)
{
    CObject* parent = CreateObject("screen", nullptr);
    CMovieObject* movie = Movie("movies/bars.ogv");
    movie->AttachToDirectly(parent);
    movie->PlayMovie();
    Step(*movie);
    ASSERT_EQ(ShownFrame(*movie), 1);
    parent->Stop();
    for (int i = 0; i < 5; ++i)
        Step(*movie);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_EQ(ShownFrame(*movie), 1);
    EXPECT_NEAR(movie->GetCurrentTime(), kFrameTime, 1e-5);
    parent->Go();
    Step(*movie);
    EXPECT_EQ(ShownFrame(*movie), 2);
}

TEST_F(MovieObjectTest, ScreenGoingAwayDropsTheEndActions)
{
    CMovieObject* movie = ScriptMovie(R"lua(CreateMovieObject("movies/bars.ogv", "", false))lua");
    RunScript(L(), R"lua(ends = 0 movie:AddEndAction("OnMovieEnd") movie:PlayMovie())lua");
    movie->ResetPendingState();
    movie->SetVideoSpeed(8.0f);
    for (int step = 0; step < 20 && !movie->IsDestroyed(); ++step)
        Step(*movie);
    EXPECT_TRUE(movie->IsDestroyed());
    EXPECT_EQ(Ends(), 0);
}

TEST_F(MovieObjectTest, RawMovieStaysOutOfTheObjectManager)
{
    RunScript(L(), R"lua(raw = CreateRawMovieObject("movies/bars.ogv", false))lua");
    std::unique_ptr<CMovieObject> raw(Lua::Global(L(), "raw").As<CMovieObject*>());
    EXPECT_EQ(engine_.manager->GetObjectCount(), 0u);
    EXPECT_EQ(raw->GetSoundPath(), "");
    raw->PlayMovie();
    EXPECT_EQ(ShownFrame(*raw), 0);
    RunScript(L(), "raw = nil");
}

TEST_F(MovieObjectTest, MissingOrBrokenVideosReportAndNeitherPlayNorDraw)
{
    folder_.Write("movies/broken.ogv", std::string("OggS\0\2\0\0\0\0\0\0\0\0\0\0 not really", 27));
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& c : {Case{"movies/missing.ogv", "movies/missing.ogv - file doesn't exist."},
                          Case{"movies/broken.ogv", "Can't create video clip - movies/broken.ogv"}}) {
        CMovieObject* movie = Movie(c.path);
        movie->PlayMovie();
        EXPECT_FALSE(movie->IsPlaying()) << c.path;
        EXPECT_EQ(movie->GetNumFrames(), 0);
        EXPECT_EQ(movie->GetCurrentFrameSprite(), nullptr);
        movie->SeekToFrame(3);
        Step(*movie);
        movie->Render();
        EXPECT_TRUE(log_.Contains(c.message)) << log_.Text();
    }
    EXPECT_TRUE(log_.Contains("Can't create video clip - movies/missing.ogv"));
}

// A cut-scene whose file is missing or unreadable must not hold the game on its screen: played,
// it ends in its next update as a played movie ends, its end actions once; a loop never ends, until
// it is told not to loop.
TEST_F(MovieObjectTest, AMovieThatCannotBePlayedEndsInItsNextUpdate)
{
    folder_.Write("movies/broken.ogv", std::string("OggS\0\2\0\0\0\0\0\0\0\0\0\0 not really", 27));
    struct Case {
        const char* name;
        const char* setUp;
        int ends;
        bool destroyed;
        const char* later = ""; // after some updates
    };
    const Case cases[] = {
        {"missing", "", 1, true},
        {"broken", "", 1, true},
        {"missing, stops on its end", "movie:SetDestroysOnEnd(false)", 1, false},
        {"missing, looping", "movie:SetCyclic(true)", 0, false},
        {"missing, looping, then not", "movie:SetCyclic(true)", 1, true, "movie:SetCyclic(false)"},
        {"broken, looping, then not", "movie:SetCyclic(true)", 1, true, "movie:SetCyclic(false)"},
        {"missing, looping, then stopped and not looping", "movie:SetCyclic(true)", 0, false,
         "movie:StopMovie() movie:SetCyclic(false)"},
        {"missing, stopped before its end", "movie:PlayMovie() movie:StopMovie()", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            std::string(c.name).starts_with("broken") ? "movies/broken.ogv" : "movies/nosuch.ogv";
        CMovieObject* movie = ScriptMovie("CreateMovieObject(\"" + path + "\", \"\", false)");
        RunScript(L(), std::string("ends = 0 movie:AddEndAction(\"OnMovieEnd\") ") + c.setUp);
        if (std::string(c.setUp).find("PlayMovie") == std::string::npos)
            RunScript(L(), "movie:PlayMovie()");
        EXPECT_EQ(Ends(), 0) << "not before the next update";
        for (int step = 0; step < 3; ++step)
            engine_.manager->Update(kFrameTime);
        if (*c.later) {
            EXPECT_EQ(Ends(), 0) << "not while it loops";
            RunScript(L(), c.later);
            for (int step = 0; step < 3; ++step)
                engine_.manager->Update(kFrameTime);
        }
        EXPECT_EQ(Ends(), c.ends);
        if (c.ends > 0)
            EXPECT_EQ(GlobalText(L(), "lastEnded"), path);
        // Destroyed by its end, it is deleted in the pass after it.
        EXPECT_EQ(engine_.manager->GetObjectCount(), c.destroyed ? 0u : 1u);
        if (!c.destroyed) {
            EXPECT_FALSE(movie->IsPlaying());
            movie->Destroy();
            engine_.manager->Update(0.0f);
        }
    }
    EXPECT_TRUE(log_.Contains("movies/nosuch.ogv - file doesn't exist.")) << log_.Text();
}

// Reads normally on the thread that made it (where the clip is opened); while held, keeps a
// worker that reads it waiting.
class CHeldSource : public clipplayer::MemoryDataSource {
public:
    using MemoryDataSource::MemoryDataSource;
    int read(void* buffer, int count) override
    {
        while (hold && std::this_thread::get_id() != owner_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return MemoryDataSource::read(buffer, count);
    }
    std::atomic<bool> hold{true};

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

TEST_F(MovieObjectTest, AClipThatDeliversNoFrameIsWaitedForOnlySoLong)
{
    // The only worker is held by another clip's source, so the movie's clip decodes nothing.
    clipplayer::Manager oneWorker(1);
    SetMovieClipManager(&oneWorker);
    const std::string bytes = ZAV::Test::ClipBytes(MovieFixtures::PlainClip());
    auto heldSource = std::make_unique<CHeldSource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "held");
    CHeldSource* held = heldSource.get();
    clipplayer::VideoClip* blocker =
        oneWorker.createVideoClip(std::move(heldSource), clipplayer::OutputMode::Bgrx);
    ASSERT_NE(blocker, nullptr);
    {
        CMovieObject movie(FS::ToPath("movies/bars.ogv"), FS::Path(), false);
        ASSERT_NE(movie.GetVideoClip(), nullptr);
        const auto start = std::chrono::steady_clock::now();
        movie.PlayMovie();
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(movie.IsPlaying());
        EXPECT_GE(waited, std::chrono::milliseconds(1900));
        EXPECT_LT(waited, std::chrono::seconds(5));
        EXPECT_TRUE(log_.Contains("Movie: no decoded frame in time - movies/bars.ogv")) << log_.Text();
        held->hold = false;
    }
    oneWorker.destroyVideoClip(blocker);
    SetMovieClipManager(clips_.get());
}

} // namespace
} // namespace ZAV
