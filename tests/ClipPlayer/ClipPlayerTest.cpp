#include "ClipPlayer/Log.h"
#include "ClipPlayer/Manager.h"
#include "ClipPlayer/MemoryDataSource.h"
#include "ClipPlayer/VideoClip.h"

#include "MovieFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using clipplayer::Manager;
using clipplayer::MemoryDataSource;
using clipplayer::OutputMode;
using clipplayer::VideoClip;
using clipplayer::VideoFrame;

const std::vector<std::uint8_t>& PlainBytes()
{
    static const auto bytes = MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip());
    return bytes;
}

const std::vector<std::uint8_t>& AlphaBytes()
{
    static const auto bytes = MovieFixtures::EncodeBarClip(MovieFixtures::AlphaClip());
    return bytes;
}

std::unique_ptr<MemoryDataSource> Source(std::vector<std::uint8_t> bytes, const char* name = "clip")
{
    return std::make_unique<MemoryDataSource>(std::move(bytes), name);
}

template <class Predicate>
bool WaitUntil(Predicate predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The frame number that the bars of a decoded frame show, read across the middle of the
// visible picture.
int BarsOf(const VideoClip& clip, const VideoFrame& frame, int row = -1)
{
    if (row < 0)
        row = clip.getHeight() / 2;
    const int rowBytes = clip.getStride() * 4;
    const std::uint8_t* start = frame.getBuffer() + clip.getSubFrameX() * 4;
    return MovieFixtures::ReadFrameBars(start, clip.getWidth(), rowBytes, clip.getSubFrameY() + row);
}

// The frame due at the clip's time: the number its bars show (-2 for none), its picture and the
// number the clip gave it.
struct SShown {
    int bars = -2;
    std::vector<std::uint8_t> picture;
    int number = -1;
};

// Waits until the workers have filled the queue (or reached the end), so the frame due at the
// clip's time is decoded whatever the machine's load, then reads the frame and pops it.
SShown Show(VideoClip& clip)
{
    WaitUntil([&] {
        return !clip.isSeeking() && (clip.getReadyFrameCount() == clip.getPrecachedFrameCount() ||
                                     clip.isEndOfStream() || clip.isDone());
    });
    VideoFrame* frame = clip.getNextFrame();
    if (!frame)
        return {};
    SShown shown{BarsOf(clip, *frame), {}, frame->frameNumber};
    const std::size_t rowBytes = static_cast<std::size_t>(clip.getStride()) * 4;
    for (int row = 0; row < clip.getHeight(); ++row) {
        const std::uint8_t* start =
            frame->getBuffer() + (clip.getSubFrameY() + row) * rowBytes + clip.getSubFrameX() * 4;
        shown.picture.insert(shown.picture.end(), start, start + clip.getWidth() * 4);
    }
    clip.popFrame();
    return shown;
}

int ShownFrame(VideoClip& clip)
{
    return Show(clip).bars;
}

class ClipPlayerTest : public ::testing::Test {
protected:
    Manager manager_{2};
};

TEST_F(ClipPlayerTest, ClipReportsTheShapeOfItsStream)
{
    VideoClip* plain = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
    ASSERT_NE(plain, nullptr) << manager_.getLastError();
    EXPECT_EQ(plain->getWidth(), 100);
    EXPECT_EQ(plain->getHeight(), 60);
    EXPECT_EQ(plain->getStride(), 112);
    EXPECT_EQ(plain->getBufferHeight(), 64);
    EXPECT_EQ(plain->getSubFrameX(), 6);
    EXPECT_EQ(plain->getSubFrameY(), 2);
    EXPECT_FLOAT_EQ(plain->getFps(), 24.0f);
    EXPECT_EQ(plain->getFrameCount(), 48);
    EXPECT_FLOAT_EQ(plain->getDuration(), 2.0f);
    EXPECT_EQ(plain->getName(), "clip");

    VideoClip* alpha = manager_.createVideoClip(Source(AlphaBytes()), OutputMode::Bgra);
    ASSERT_NE(alpha, nullptr) << manager_.getLastError();
    EXPECT_EQ(alpha->getWidth(), 64);
    EXPECT_EQ(alpha->getHeight(), 48);
    EXPECT_EQ(alpha->getStride(), 64);
    EXPECT_EQ(alpha->getSubFrameX(), 0);
    EXPECT_EQ(alpha->getSubFrameY(), 0);
    EXPECT_EQ(alpha->getFrameCount(), 24);
    manager_.destroyVideoClip(plain);
    manager_.destroyVideoClip(alpha);
}

TEST_F(ClipPlayerTest, FramesFollowTheTimerAtEverySpeed)
{
    struct Case {
        float speed;
        int step; // frames per update of one frame's time
    };
    for (const Case& c : {Case{1.0f, 1}, Case{2.0f, 2}}) {
        VideoClip* clip = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
        ASSERT_NE(clip, nullptr);
        clip->getTimer().setSpeed(c.speed);
        EXPECT_EQ(ShownFrame(*clip), 0);
        for (int frame = c.step; frame < clip->getFrameCount(); frame += c.step) {
            clip->update(1.0f / 24.0f);
            ASSERT_EQ(ShownFrame(*clip), frame) << "speed " << c.speed;
        }
        clip->update(1.0f / 24.0f);
        // At double speed the last frame is still due once the time is over.
        if (c.speed == 2.0f) {
            EXPECT_EQ(ShownFrame(*clip), 47);
        }
        EXPECT_TRUE(WaitUntil([&] { return clip->isDone(); }));
        EXPECT_EQ(clip->getNextFrame(), nullptr);
        manager_.destroyVideoClip(clip);
    }
}

TEST_F(ClipPlayerTest, NoFrameIsShownBeforeItsTime)
{
    VideoClip* clip = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
    ASSERT_EQ(ShownFrame(*clip), 0);
    ASSERT_TRUE(WaitUntil([&] { return clip->getReadyFrameCount() == clip->getPrecachedFrameCount(); }));
    clip->update(0.5f / 24.0f);
    EXPECT_EQ(clip->getNextFrame(), nullptr);
    clip->getTimer().pause();
    clip->update(1.0f);
    EXPECT_EQ(clip->getNextFrame(), nullptr);
    clip->getTimer().play();
    clip->update(0.5f / 24.0f);
    EXPECT_EQ(ShownFrame(*clip), 1);
    manager_.destroyVideoClip(clip);
}

TEST_F(ClipPlayerTest, SeekDecodesFromTheKeyFrameBeforeTheTarget)
{
    VideoClip* clip = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
    ASSERT_EQ(ShownFrame(*clip), 0);
    struct Case {
        int target;
        int shown;
    };
    // Key frames every 16 frames: targets on, just after and just before them.
    for (const Case& c : {Case{37, 37}, Case{16, 16}, Case{15, 15}, Case{3, 3}, Case{47, 47}, Case{0, 0},
                          Case{-5, 0}, Case{1000, 47}}) {
        clip->seekToFrame(c.target);
        EXPECT_FLOAT_EQ(clip->getTimer().getTime(), c.shown / 24.0f);
        ASSERT_EQ(ShownFrame(*clip), c.shown) << "seek to " << c.target;
    }
    clip->seekToFrame(30);
    clip->update(1.0f / 24.0f);
    EXPECT_EQ(ShownFrame(*clip), 31);
    manager_.destroyVideoClip(clip);
}

TEST_F(ClipPlayerTest, AutomaticRestartWrapsTheTimerAndLoopsTheFrames)
{
    VideoClip* clip = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
    clip->setAutoRestart(true);
    ASSERT_EQ(ShownFrame(*clip), 0);
    for (int step = 1; step < 48 * 2 + 5; ++step) {
        clip->update(1.0f / 24.0f);
        ASSERT_EQ(ShownFrame(*clip), step % 48) << "step " << step;
        ASSERT_LT(clip->getTimer().getTime(), clip->getDuration());
        ASSERT_FALSE(clip->isDone());
    }
    manager_.destroyVideoClip(clip);
}

// A clock run far past the end in one update (3 s at a trillion times real time) wraps into the
// clip, without a count that overflows.
TEST_F(ClipPlayerTest, AClockFarPastTheEndWrapsIntoTheClip)
{
    VideoClip* clip = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
    clip->setAutoRestart(true);
    clip->getTimer().setSpeed(1e12f);
    for (int step = 0; step < 3; ++step) {
        clip->update(1.0f);
        EXPECT_GE(clip->getTimer().getTime(), 0.0);
        EXPECT_LT(clip->getTimer().getTime(), clip->getDuration());
    }
    clip->getTimer().setSpeed(1.0f);
    clip->update(1.0f / 24.0f);
    EXPECT_LT(clip->getTimer().getTime(), clip->getDuration());
    manager_.destroyVideoClip(clip);
}

TEST_F(ClipPlayerTest, StopRewindsAndPauses)
{
    VideoClip* clip = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
    clip->seekToFrame(20);
    ASSERT_EQ(ShownFrame(*clip), 20);
    clip->stop();
    EXPECT_TRUE(clip->getTimer().isPaused());
    EXPECT_FLOAT_EQ(clip->getTimer().getTime(), 0.0f);
    EXPECT_EQ(ShownFrame(*clip), 0);
    clip->update(1.0f);
    EXPECT_EQ(clip->getNextFrame(), nullptr);
    manager_.destroyVideoClip(clip);
}

TEST_F(ClipPlayerTest, AlphaVideoTakesItsAlphaFromTheRightHalfsLuma)
{
    VideoClip* clip = manager_.createVideoClip(Source(AlphaBytes()), OutputMode::Bgra);
    ASSERT_NE(clip, nullptr);
    VideoFrame* frame = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (frame = clip->getNextFrame()) != nullptr; }));
    const int rowBytes = clip->getStride() * 4;
    // The alpha picture is transparent in its top half and opaque in its bottom half.
    for (int x = 0; x < clip->getWidth(); x += 7) {
        EXPECT_LE(frame->getBuffer()[4 * x + 3 + rowBytes * 5], 8) << x;
        EXPECT_GE(frame->getBuffer()[4 * x + 3 + rowBytes * (clip->getHeight() - 5)], 247) << x;
    }
    EXPECT_EQ(BarsOf(*clip, *frame, clip->getHeight() * 3 / 4), 0);
    clip->popFrame();
    clip->seekToFrame(13);
    EXPECT_EQ(ShownFrame(*clip), 13);
    manager_.destroyVideoClip(clip);
}

TEST_F(ClipPlayerTest, OneWorkerServesEveryClip)
{
    Manager single(1);
    std::vector<VideoClip*> clips;
    for (int i = 0; i < 3; ++i)
        clips.push_back(single.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx, 3));
    for (int step = 0; step < 20; ++step)
        for (VideoClip* clip : clips) {
            ASSERT_EQ(ShownFrame(*clip), step);
            clip->update(1.0f / 24.0f);
        }
    for (VideoClip* clip : clips)
        single.destroyVideoClip(clip);
}

TEST_F(ClipPlayerTest, EveryWorkerRunsTheThreadStartHookFirst)
{
    std::atomic<int> started{0};
    {
        Manager manager(3, [&] { ++started; });
        ASSERT_TRUE(WaitUntil([&] { return started == 3; }));
        VideoClip* clip = manager.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
        EXPECT_EQ(ShownFrame(*clip), 0);
        // The clip is left to the manager, which destroys it after stopping its workers.
    }
    EXPECT_EQ(started, 3);
    EXPECT_GE(Manager::getDefaultWorkerCount(), 1);
    EXPECT_NE(Manager::getVersion().find("Xiph"), std::string::npos) << Manager::getVersion();
}

TEST_F(ClipPlayerTest, DestroyingAClipWaitsForItsWorker)
{
    for (int i = 0; i < 20; ++i) {
        VideoClip* clip = manager_.createVideoClip(Source(PlainBytes()), OutputMode::Bgrx);
        clip->seekToFrame(i);
        manager_.destroyVideoClip(clip);
    }
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ClipPlayerTest, StreamsThatCannotBeDecodedMakeNoClip)
{
    const std::vector<std::uint8_t> vorbisOnly = ReadFile(ZAV_TEST_SOURCE_DIR "/tests/Audio/fixtures/tone440.ogg");
    ASSERT_FALSE(vorbisOnly.empty());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "no decoder"},
        {"not ogg", std::vector<std::uint8_t>(100, 0x1A), "no decoder"},
        {"ogg mark only", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "no Theora stream"},
        {"headers cut short", std::vector<std::uint8_t>(PlainBytes().begin(), PlainBytes().begin() + 100),
         "headers incomplete"},
        {"sound only", vorbisOnly, "no Theora stream"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager_.createVideoClip(Source(c.bytes, c.name), OutputMode::Bgrx), nullptr) << c.name;
        EXPECT_NE(manager_.getLastError().find(c.reason), std::string::npos)
            << c.name << ": " << manager_.getLastError();
    }
}

std::vector<std::string> g_logged;

TEST_F(ClipPlayerTest, ClipsOpenedAndRefusedAreToldToTheHostsLogFunction)
{
    g_logged.clear();
    clipplayer::setLogFunction([](const std::string& message) { g_logged.push_back(message); });
    VideoClip* clip = manager_.createVideoClip(Source(PlainBytes(), "bars.ogv"), OutputMode::Bgrx);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(manager_.createVideoClip(Source({}, "empty.ogv"), OutputMode::Bgrx), nullptr);
    clipplayer::setLogFunction(nullptr);
    manager_.destroyVideoClip(clip);

    ASSERT_EQ(g_logged.size(), 2u);
    EXPECT_EQ(g_logged[0].rfind("clip opened: bars.ogv, ", 0), 0u) << g_logged[0];
    EXPECT_EQ(g_logged[1].rfind("clip refused: empty.ogv", 0), 0u) << g_logged[1];
}

TEST_F(ClipPlayerTest, DamagedOrTruncatedFramesEndTheClipWithoutHanging)
{
    std::vector<std::uint8_t> truncated(PlainBytes().begin(), PlainBytes().begin() + PlainBytes().size() / 2);
    std::vector<std::uint8_t> damaged = PlainBytes();
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 64; ++i)
        damaged[i] ^= 0x5A;
    for (auto* bytes : {&truncated, &damaged}) {
        VideoClip* clip = manager_.createVideoClip(Source(*bytes), OutputMode::Bgrx);
        if (!clip)
            continue; // a cut that loses the last page leaves nothing to measure
        for (int step = 0; step < 200 && !clip->isDone(); ++step) {
            WaitUntil([&] { return clip->getNextFrame() || clip->isEndOfStream() || clip->isDone(); });
            clip->popFrame();
            clip->update(1.0f / 24.0f);
        }
        EXPECT_TRUE(clip->isDone());
        manager_.destroyVideoClip(clip);
    }
}

// Plays the clip frame by frame to its end: the frames shown, in order, and whether the clip
// reported itself done after the last frame's time.
struct SPlayThrough {
    std::vector<int> shown;
    std::vector<std::vector<std::uint8_t>> pictures;
    bool done = false;
};

SPlayThrough PlayThrough(VideoClip& clip, int frames)
{
    SPlayThrough play;
    for (int step = 0; step < frames; ++step) {
        SShown shown = Show(clip);
        play.shown.push_back(shown.bars);
        play.pictures.push_back(std::move(shown.picture));
        clip.update(1.0f / clip.getFps());
    }
    play.done = WaitUntil([&] { return clip.isDone(); });
    return play;
}

std::vector<int> Ascending(int count)
{
    std::vector<int> frames(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        frames[static_cast<std::size_t>(i)] = i;
    return frames;
}

// Frames are numbered by count from the first: a clip cut from a longer one (its positions
// going on from the original's) shows from its first frame and counts its own frames, and a
// damaged position neither holds a frame back for ever nor keeps the clip from ending. The number
// of frames is what the clip holds, whatever its last page says: on pages of one frame each and
// on pages of many.
TEST_F(ClipPlayerTest, FramePositionsOfCutOrDamagedClipsNeitherShiftNorHoldTheFrames)
{
    using MovieFixtures::ELastPosition;
    for (const int frames : {25, 75}) {
        MovieFixtures::SClipSpec spec = MovieFixtures::PlainClip();
        spec.frames = frames;
        spec.pagePerFrame = frames == 25;
        const std::vector<std::uint8_t> clip = MovieFixtures::EncodeBarClip(spec);
        const int shift = MovieFixtures::GranuleShift(spec.keyFrameInterval);
        const std::int64_t frameStep = std::int64_t{1} << shift;
        const auto rewritten = [&](const MovieFixtures::PositionRewriter& rewrite) {
            return MovieFixtures::RewriteFramePositions(clip, rewrite);
        };
        int pages = 0;
        rewritten([&](int, std::int64_t position) {
            ++pages;
            return position;
        });
        const int middle = pages / 2;
        const auto lastPosition = [&](ELastPosition position) {
            return MovieFixtures::WithLastPosition(clip, spec.keyFrameInterval, position);
        };
        struct Case {
            const char* name;
            std::vector<std::uint8_t> bytes;
        };
        const Case cases[] = {
            {"cut two seconds in",
             rewritten([&](int, std::int64_t position) { return position + 48 * frameStep; })},
            {"a middle page far past the end", rewritten([&](int page, std::int64_t position) {
                 return page == middle ? 4194316 * frameStep + 1 : position;
             })},
            {"a middle page going back to the start",
             rewritten([&](int page, std::int64_t position) { return page == middle ? frameStep : position; })},
            {"the last page far past the end", lastPosition(ELastPosition::TooLarge)},
            {"the last page back to the start", lastPosition(ELastPosition::BackToTheStart)},
            {"the last page all zeros", lastPosition(ELastPosition::AllZeros)},
            {"the last page running backwards", lastPosition(ELastPosition::Backwards)},
            {"the last page at 1", lastPosition(ELastPosition::One)},
            {"the last page at three frames", lastPosition(ELastPosition::TooSmall)},
            // Position 0 on the first page read as the frame before the first: 24 of 25 shown.
            {"every page at 0", rewritten([](int, std::int64_t) { return 0; })},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(frames) + " frames");
            VideoClip* video = manager_.createVideoClip(Source(c.bytes), OutputMode::Bgrx);
            ASSERT_NE(video, nullptr) << manager_.getLastError();
            EXPECT_EQ(video->getFrameCount(), frames);
            EXPECT_DOUBLE_EQ(video->getDuration(), frames / 24.0);
            const SPlayThrough play = PlayThrough(*video, frames);
            EXPECT_EQ(play.shown, Ascending(frames));
            EXPECT_TRUE(play.done);
            // A seek finds its frame by the positions too.
            for (const int target : {20, frames - 1}) {
                video->seekToFrame(target);
                EXPECT_EQ(ShownFrame(*video), target);
            }
            manager_.destroyVideoClip(video);
        }
    }
    // All frames on one page at position 0, which no other position confirms: every frame is
    // the clip's, none before its start.
    MovieFixtures::SClipSpec onePage = MovieFixtures::PlainClip();
    onePage.frames = 8;
    VideoClip* video =
        manager_.createVideoClip(Source(MovieFixtures::RewriteFramePositions(MovieFixtures::EncodeBarClip(onePage),
                                                                             [](int, std::int64_t) { return 0; })),
                                 OutputMode::Bgrx);
    ASSERT_NE(video, nullptr) << manager_.getLastError();
    EXPECT_EQ(video->getFrameCount(), 8);
    EXPECT_EQ(PlayThrough(*video, 8).shown, Ascending(8));
    manager_.destroyVideoClip(video);
}

// A clip cut by a stream copy begins at the key frame before the cut, its positions counted from
// the cut (negative before it): the frames before the cut are references only, the cut's frame
// is the first shown, the clip ends with the original's last frame, and a seek to any frame shows
// the picture that playing shows. Copying tools put several frames on a page, so that no page
// need end on the frame before the cut: a seek before the first key frame after the cut then
// decoded from after the real key frame and showed a broken picture.
TEST_F(ClipPlayerTest, AClipCutByStreamCopyShowsFromTheCutAndSeeksWhereItPlays)
{
    const MovieFixtures::SClipSpec spec = MovieFixtures::PlainClip(); // 48 frames, key frames every 16
    const std::vector<std::uint8_t> original = MovieFixtures::EncodeBarClip(spec);
    struct Case {
        int cut;
        int framesPerPage;
    };
    // Nine frames after a key frame, one, and on a key frame; a frame a page, four and a second's.
    for (const Case& c : {Case{25, 1}, Case{17, 1}, Case{32, 1}, Case{25, 4}, Case{25, 24}}) {
        SCOPED_TRACE("cut at " + std::to_string(c.cut) + ", " + std::to_string(c.framesPerPage) +
                     " frames a page");
        VideoClip* video =
            manager_.createVideoClip(Source(MovieFixtures::CutByStreamCopy(original, c.cut, c.framesPerPage)),
                                     OutputMode::Bgrx);
        ASSERT_NE(video, nullptr) << manager_.getLastError();
        const int frames = spec.frames - c.cut;
        EXPECT_EQ(video->getFrameCount(), frames);
        std::vector<int> expected = Ascending(frames);
        for (int& frame : expected)
            frame += c.cut;
        const SPlayThrough play = PlayThrough(*video, frames);
        EXPECT_EQ(play.shown, expected);
        EXPECT_TRUE(play.done);
        int wrong = 0;
        for (int target = frames - 1; target >= 0; --target) {
            video->seekToFrame(target);
            const SShown shown = Show(*video);
            EXPECT_EQ(shown.bars, c.cut + target) << "seek to " << target;
            if (shown.picture != play.pictures[static_cast<std::size_t>(target)]) {
                ADD_FAILURE() << "seek to " << target << ": not the picture that playing shows";
                if (++wrong == 3)
                    break;
            }
        }
        manager_.destroyVideoClip(video);
    }
}

// A packet damaged inside the last page, its checksum right: decoding ends before the frames the
// positions promise, and from then on the clip's frame count and duration are the frames it
// showed, so it ends when its duration says (also when it loops).
TEST_F(ClipPlayerTest, ADamagedPacketEndsTheClipAndItsCountWithTheFramesShown)
{
    using MovieFixtures::EPacketDamage;
    MovieFixtures::SClipSpec spec = MovieFixtures::PlainClip();
    spec.frames = 75;
    const std::vector<std::uint8_t> clip = MovieFixtures::EncodeBarClip(spec);
    struct Case {
        const char* name;
        EPacketDamage damage;
        std::vector<int> shown;
    };
    std::vector<int> beforeDamage = Ascending(73);
    std::vector<int> headerSkipped = beforeDamage;
    headerSkipped.push_back(74);
    const Case cases[] = {
        {"refused by the decoder", EPacketDamage::Refused, beforeDamage},
        {"read as a header", EPacketDamage::ReadsAsHeader, headerSkipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> damaged = MovieFixtures::WithDamagedPacket(clip, 73, c.damage);
        const int frames = static_cast<int>(c.shown.size());
        VideoClip* video = manager_.createVideoClip(Source(damaged), OutputMode::Bgrx);
        ASSERT_NE(video, nullptr) << manager_.getLastError();
        EXPECT_EQ(video->getFrameCount(), 75) << "what the positions say, until decoding ends";
        const SPlayThrough play = PlayThrough(*video, frames);
        EXPECT_EQ(play.shown, c.shown);
        EXPECT_TRUE(play.done);
        EXPECT_EQ(video->getFrameCount(), frames);
        EXPECT_DOUBLE_EQ(video->getDuration(), frames / 24.0);
        EXPECT_NEAR(video->getTimer().getTime(), video->getDuration(), 1e-6);
        manager_.destroyVideoClip(video);

        VideoClip* looping = manager_.createVideoClip(Source(damaged), OutputMode::Bgrx);
        looping->setAutoRestart(true);
        std::vector<int> twice = c.shown;
        twice.insert(twice.end(), c.shown.begin(), c.shown.end());
        std::vector<int> loops;
        for (int step = 0; step < 2 * frames; ++step) {
            loops.push_back(ShownFrame(*looping));
            looping->update(1.0f / 24.0f);
        }
        EXPECT_EQ(loops, twice);
        EXPECT_FALSE(looping->isDone());
        manager_.destroyVideoClip(looping);
    }
}

// A first packet the decoder refuses leaves nothing to show: the clip is over at once, looping or
// not, and its frame count and duration say that it has no frames; a seek asked of it changes
// nothing.
TEST_F(ClipPlayerTest, AClipWhoseFirstPacketIsRefusedIsOverAtOnceWithNoFrames)
{
    const std::vector<std::uint8_t> damaged =
        MovieFixtures::WithDamagedPacket(MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip()), 0,
                                         MovieFixtures::EPacketDamage::Refused);
    for (const bool looping : {false, true}) {
        SCOPED_TRACE(looping ? "looping" : "once");
        VideoClip* video = manager_.createVideoClip(Source(damaged), OutputMode::Bgrx);
        ASSERT_NE(video, nullptr) << manager_.getLastError();
        video->setAutoRestart(looping);
        EXPECT_TRUE(WaitUntil([&] { return video->isDone(); }));
        EXPECT_EQ(video->getFrameCount(), 0);
        EXPECT_EQ(video->getDuration(), 0.0);
        EXPECT_EQ(video->getNextFrame(), nullptr);
        video->seekToFrame(3);
        video->update(1.0f / 24.0f);
        EXPECT_EQ(video->getNextFrame(), nullptr);
        EXPECT_TRUE(video->isDone());
        EXPECT_EQ(video->getFrameCount(), 0);
        manager_.destroyVideoClip(video);
    }
}

// A refused packet ends the stream there for good, though the packets after it may decode: a clip
// made to loop once its decoder met the damage loops over the frames before it from its first, as
// one looping from the start does, and never shows a frame numbered past its count.
TEST_F(ClipPlayerTest, AClipMadeToLoopAfterARefusedPacketLoopsOverTheFramesBeforeIt)
{
    constexpr int kDamagedFrame = 10;
    const std::vector<std::uint8_t> damaged =
        MovieFixtures::WithDamagedPacket(PlainBytes(), kDamagedFrame, MovieFixtures::EPacketDamage::Refused);
    for (const bool loopsFromTheStart : {true, false}) {
        SCOPED_TRACE(loopsFromTheStart ? "looping from the start" : "made to loop after the damage");
        VideoClip* video = manager_.createVideoClip(Source(damaged), OutputMode::Bgrx);
        ASSERT_NE(video, nullptr) << manager_.getLastError();
        video->setAutoRestart(loopsFromTheStart);
        bool looping = loopsFromTheStart;
        std::vector<int> shown;
        std::vector<int> expected;
        for (int step = 0; step < 4 * kDamagedFrame; ++step) {
            const SShown frame = Show(*video);
            shown.push_back(frame.bars);
            expected.push_back(step % kDamagedFrame);
            EXPECT_LT(frame.number, video->getFrameCount()) << "step " << step;
            // As a movie made cyclic sets its clip.
            if (!looping && video->isEndOfStream()) {
                video->setAutoRestart(true);
                video->clearEndOfStream();
                looping = true;
            }
            video->update(1.0f / 24.0f);
        }
        EXPECT_TRUE(looping);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(video->getFrameCount(), kDamagedFrame);
        EXPECT_FALSE(video->isDone());
        manager_.destroyVideoClip(video);
    }
}

// Reads normally on the thread that made it (where the clip is opened); a worker's reads wait
// while it is held, and say that one waits.
class CWorkerHeldSource : public MemoryDataSource {
public:
    using MemoryDataSource::MemoryDataSource;
    int read(void* buffer, int count) override
    {
        if (std::this_thread::get_id() != owner_) {
            workerWaiting = true;
            while (hold)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return MemoryDataSource::read(buffer, count);
    }
    std::atomic<bool> hold{true};
    std::atomic<bool> workerWaiting{false};

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

// A seek made while a worker decodes a refused first packet makes what that pass found stale: the
// pass after the seek meets the refusal again, and the clip is over with no frames all the same.
TEST_F(ClipPlayerTest, ASeekWhileTheFirstPacketIsRefusedLeavesTheClipOverWithNoFrames)
{
    const std::vector<std::uint8_t> damaged =
        MovieFixtures::WithDamagedPacket(PlainBytes(), 0, MovieFixtures::EPacketDamage::Refused);
    auto source = std::make_unique<CWorkerHeldSource>(damaged, "held");
    CWorkerHeldSource* held = source.get();
    VideoClip* video = manager_.createVideoClip(std::move(source), OutputMode::Bgrx);
    ASSERT_NE(video, nullptr) << manager_.getLastError();
    ASSERT_TRUE(WaitUntil([&] { return held->workerWaiting.load(); }));
    video->seekToFrame(0);
    held->hold = false;
    EXPECT_TRUE(WaitUntil([&] { return video->isDone(); }));
    EXPECT_EQ(video->getFrameCount(), 0);
    EXPECT_EQ(video->getNextFrame(), nullptr);
    manager_.destroyVideoClip(video);
}

// Two minutes of video at 25 frames a second, one update of a frame's time after another: each
// frame is due at its own update, to the last (in single precision the timer fell short of frame
// 1605 at 64.2 s, and the picture stalled there).
TEST_F(ClipPlayerTest, EveryFrameOfMinutesOfVideoIsDueAtItsOwnTime)
{
    static const std::vector<std::uint8_t> bytes = MovieFixtures::EncodeBarClip(MovieFixtures::LongClip());
    // A deep queue: the test waits only when the worker is behind.
    constexpr int kQueue = 64;
    VideoClip* clip = manager_.createVideoClip(Source(bytes), OutputMode::Bgrx, kQueue);
    ASSERT_NE(clip, nullptr) << manager_.getLastError();
    ASSERT_EQ(clip->getFrameCount(), 120 * 25);
    int wrong = 0;
    int firstWrong = -1;
    for (int frame = 0; frame < clip->getFrameCount(); ++frame) {
        ASSERT_TRUE(WaitUntil([&] { return clip->getReadyFrameCount() > 0 || clip->isEndOfStream(); }));
        const VideoFrame* due = clip->getNextFrame();
        const int shown = due ? BarsOf(*clip, *due) : -2;
        if (shown != frame % 256 && wrong++ == 0)
            firstWrong = frame;
        if (due)
            clip->popFrame();
        clip->update(1.0f / 25.0f);
    }
    EXPECT_EQ(wrong, 0) << "first at frame " << firstWrong;
    EXPECT_TRUE(WaitUntil([&] { return clip->isDone(); }));
    manager_.destroyVideoClip(clip);
}

// An alpha clip's colour picture at an odd offset: each pixel takes the colour of its own
// chroma sample. The colour is a checkerboard of 16-pixel squares of the frame (one chroma
// block each, so the coding keeps it exact), red or cyan-ish by the square.
TEST_F(ClipPlayerTest, AlphaVideoAtAnOddOffsetTakesEachPixelsOwnColour)
{
    MovieFixtures::SClipFormat format;
    format.width = 120; // 60 x 44 colour beside 60 x 44 alpha, in a 128 x 48 frame
    format.height = 44;
    format.pictureX = 3;
    format.pictureY = 3;
    format.quality = 63;
    constexpr std::uint8_t kRedCr = 220;
    constexpr std::uint8_t kCyanCr = 36;
    const auto redSquare = [](int frameX, int frameY) { return (frameX / 16 + frameY / 16) % 2 == 0; };
    const std::vector<std::uint8_t> bytes =
        MovieFixtures::EncodeClip(format, 1, [&](int, MovieFixtures::SPicture& picture) {
            // Mid-grey colour, fully opaque alpha.
            for (int row = 0; row < picture.height; ++row)
                for (int column = 0; column < picture.width; ++column)
                    picture.y[static_cast<std::size_t>(row * picture.width + column)] =
                        column < picture.width / 2 ? 128 : 235;
            // A view's chroma sample j lies on the frame's chroma sample pictureX / 2 + j.
            const int chromaWidth = picture.width / 2;
            for (int row = 0; row < picture.height / 2; ++row)
                for (int column = 0; column < chromaWidth; ++column)
                    picture.cr[static_cast<std::size_t>(row * chromaWidth + column)] =
                        redSquare((format.pictureX / 2 + column) * 2, (format.pictureY / 2 + row) * 2) ? kRedCr
                                                                                                       : kCyanCr;
        });
    VideoClip* clip = manager_.createVideoClip(Source(bytes), OutputMode::Bgra);
    ASSERT_NE(clip, nullptr) << manager_.getLastError();
    EXPECT_EQ(clip->getWidth(), 60);
    EXPECT_EQ(clip->getHeight(), 44);
    EXPECT_EQ(clip->getSubFrameX(), 1);
    EXPECT_EQ(clip->getSubFrameY(), 1);
    VideoFrame* frame = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (frame = clip->getNextFrame()) != nullptr; }));
    int wrong = 0;
    int notOpaque = 0;
    // The fixture draws the chroma of the view's rows only: the last row's sample, below the
    // offset's half row, stays neutral.
    for (int y = 0; y < clip->getHeight() - 1; ++y)
        for (int x = 0; x < clip->getWidth(); ++x) {
            const std::uint8_t* pixel =
                frame->getBuffer() +
                ((clip->getSubFrameY() + y) * clip->getStride() + clip->getSubFrameX() + x) * 4;
            const bool red = pixel[2] > 128;
            if (red != redSquare(format.pictureX + x, format.pictureY + y))
                ++wrong;
            if (pixel[3] < 240)
                ++notOpaque;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(notOpaque, 0) << "the alpha half is opaque";
    clip->popFrame();
    manager_.destroyVideoClip(clip);
}

} // namespace
