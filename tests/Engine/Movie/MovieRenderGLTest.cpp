#include "Graphic/DrawingUtilities.h"
#include "support/GLPlatformRig.h"
#include "support/TestDisplay.h"

#include "MovieTest.h"

#include <vector>

namespace ZAV {
namespace {

using Test::kFrameTime;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr int kWidth = 200;
constexpr int kHeight = 120;

// The scene behind a movie.
class CRedBox : public CObject {
public:
    void Render() override { DrawFilledRect(nreRect(0, 0, kWidth, kHeight), kRed); }
};

// Movies drawn by the GL renderer in a window under the display; the frame on screen is read
// back from the window's pixels.
// The display is connected before the movie base starts its decoding threads.
class MovieRenderGL : private ZAV::Test::SDisplayBeforeThreads, public ZAV::Test::MovieTestBase {
protected:
    ~MovieRenderGL() override { DeleteObjects(); }

    // One frame of the engine: the update pass once the decoders caught up, then drawing.
    void Frame(CMovieObject& movie, float dt = kFrameTime)
    {
        Step(movie, dt);
        rig_.ObjectsFrame(*engine_.manager);
    }

    // The bars on screen along row y, over the movie's width from x.
    int ScreenFrame(int x, int y, int width)
    {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
        for (int i = 0; i < width; ++i) {
            const uint32_t pixel = rig_.Pixel(x + i, y);
            row[4 * i + 0] = static_cast<std::uint8_t>(pixel);
            row[4 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[4 * i + 2] = static_cast<std::uint8_t>(pixel >> 16);
            row[4 * i + 3] = 0xFF;
        }
        return MovieFixtures::ReadFrameBars(row.data(), width, width * 4, 0);
    }

    CMovieObject* CentredMovie(const std::string& path, bool alpha)
    {
        CMovieObject* movie = Movie(path, "", alpha);
        movie->SetXY(kWidth / 2, kHeight / 2);
        return movie;
    }

    // The plain clip is 100 x 60 and drawn about its centre.
    int PlainOnScreen() { return ScreenFrame(kWidth / 2 - 50, kHeight / 2, 100); }

    ZAV::Test::CGLPlatformRig rig_{kWidth, kHeight};
};

TEST_F(MovieRenderGL, TheFrameOnScreenFollowsTheClipsTime)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    CMovieObject* movie = CentredMovie("movies/bars.ogv", false);
    movie->SetDestroysOnEnd(false);
    movie->PlayMovie();
    Frame(*movie, 0.0f);
    EXPECT_EQ(PlainOnScreen(), 0);
    for (int frame = 1; frame <= 10; ++frame) {
        Frame(*movie);
        ASSERT_EQ(PlainOnScreen(), frame);
    }
    movie->SetVideoSpeed(2.0f);
    for (int frame = 12; frame <= 30; frame += 2) {
        Frame(*movie);
        ASSERT_EQ(PlainOnScreen(), frame);
    }
    movie->SetVideoSpeed(1.0f);
    movie->SeekToFrame(5);
    Frame(*movie, 0.0f);
    EXPECT_EQ(PlainOnScreen(), 5);
    Frame(*movie);
    EXPECT_EQ(PlainOnScreen(), 6);
}

TEST_F(MovieRenderGL, ALoopingMovieGoesOnFromTheStart)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    CMovieObject* movie = CentredMovie("movies/bars.ogv", false);
    movie->SetCyclic(true);
    movie->SeekToFrame(44);
    movie->PlayMovie();
    for (int step = 1; step <= 8; ++step) {
        Frame(*movie);
        ASSERT_EQ(PlainOnScreen(), (44 + step) % 48) << step;
    }
}

TEST_F(MovieRenderGL, TheTransparentPartOfAnAlphaMovieShowsTheSceneBehind)
{
    SKIP_WITHOUT_GL_PLATFORM(rig_);
    CRedBox* scene = ManageNewObject(std::make_unique<CRedBox>());
    scene->SetZ(-1);
    CMovieObject* movie = CentredMovie("movies/alpha.ogv", true);
    movie->PlayMovie();
    for (int step = 0; step < 3; ++step)
        Frame(*movie);
    // The 64 x 48 frame spans x 68-131 and y 36-83; its top half is transparent.
    EXPECT_EQ(rig_.Pixel(kWidth / 2, 40), kRed);
    EXPECT_EQ(rig_.Pixel(kWidth / 2 - 20, 55), kRed);
    EXPECT_EQ(ScreenFrame(kWidth / 2 - 32, 75, 64), 3);
    EXPECT_EQ(rig_.Pixel(10, 10), kRed);
}

} // namespace
} // namespace ZAV
