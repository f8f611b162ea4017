#include "ClipPlayer/MemoryDataSource.h"
#include "ClipPlayer/TheoraDecoder.h"

#include "MovieFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using clipplayer::MemoryDataSource;
using clipplayer::TheoraDecoder;

// What the bands of one frame delivered: how often each row came, and the luma rows as they
// were when they came.
struct SBands {
    std::vector<int> rowCounts;
    std::vector<std::uint8_t> luma;
    int width = 0;
    int calls = 0;

    void Reset(int width, int height)
    {
        this->width = width;
        rowCounts.assign(static_cast<std::size_t>(height), 0);
        luma.assign(static_cast<std::size_t>(width) * height, 0);
        calls = 0;
    }
};

class TheoraDecoderStripesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(decoder_.open(error_)) << error_;
        const clipplayer::StreamInfo& info = decoder_.getInfo();
        decoder_.setStripeSink([this, &info](th_ycbcr_buffer picture, int firstRow, int endRow) {
            ++bands_.calls;
            ASSERT_GE(firstRow, 0);
            ASSERT_LE(endRow, info.frameHeight);
            for (int row = firstRow; row < endRow; ++row) {
                ++bands_.rowCounts[static_cast<std::size_t>(row)];
                std::memcpy(&bands_.luma[static_cast<std::size_t>(row) * bands_.width],
                            picture[0].data + static_cast<std::ptrdiff_t>(row) * picture[0].stride, bands_.width);
            }
        });
    }

    // Decodes the next reported frame and checks that its bands gave every row once, with the
    // luma the finished picture has.
    void ExpectBandsMakeTheFrame()
    {
        const clipplayer::StreamInfo& info = decoder_.getInfo();
        bands_.Reset(info.frameWidth, info.frameHeight);
        ASSERT_EQ(decoder_.decodeNext(), TheoraDecoder::Result::Frame);
        const int frame = decoder_.getFrameNumber();
        EXPECT_GT(bands_.calls, 1) << "frame " << frame << " came in one piece";
        th_ycbcr_buffer picture;
        ASSERT_TRUE(decoder_.getPicture(picture));
        for (int row = 0; row < info.frameHeight; ++row) {
            ASSERT_EQ(bands_.rowCounts[static_cast<std::size_t>(row)], 1) << "frame " << frame << ", row " << row;
            ASSERT_EQ(std::memcmp(&bands_.luma[static_cast<std::size_t>(row) * bands_.width],
                                  picture[0].data + static_cast<std::ptrdiff_t>(row) * picture[0].stride,
                                  static_cast<std::size_t>(bands_.width)),
                      0)
                << "frame " << frame << ", row " << row << " changed after its band";
        }
    }

    // A frame larger than one band, with a picture offset inside the coded frame.
    MemoryDataSource source_{MovieFixtures::EncodeBarClip([] {
                                 MovieFixtures::SClipSpec spec = MovieFixtures::PlainClip();
                                 spec.height = 120;
                                 spec.frames = 24;
                                 spec.keyFrameInterval = 8;
                                 return spec;
                             }()),
                             "clip"};
    TheoraDecoder decoder_{source_};
    std::string error_;
    SBands bands_;
};

TEST_F(TheoraDecoderStripesTest, BandsGiveEveryRowOfEachFrameOnceAndFinished)
{
    for (int i = 0; i < 12; ++i)
        ExpectBandsMakeTheFrame();
}

// After a seek, the frames decoded only as references send no bands: the first frame reported
// gets each row once.
TEST_F(TheoraDecoderStripesTest, FramesDecodedOnlyAsReferencesSendNoBands)
{
    decoder_.positionFor(13);
    ExpectBandsMakeTheFrame();
    EXPECT_EQ(decoder_.getFrameNumber(), 13);
    ExpectBandsMakeTheFrame();
}

} // namespace
