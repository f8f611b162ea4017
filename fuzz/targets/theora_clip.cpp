// The clip player's page and packet handling of untrusted Ogg Theora files: headers, the frame
// count from the packets and positions at the stream's end, decoding with conversion for plain
// and alpha videos, and seeking.
#include "ClipPlayer/FrameConverter.h"
#include "ClipPlayer/MemoryDataSource.h"
#include "ClipPlayer/TheoraDecoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kMaxFramesDecoded = 64;

void DecodeSome(clipplayer::TheoraDecoder& decoder, std::vector<std::uint8_t>& pixels, int frames)
{
    const clipplayer::StreamInfo& info = decoder.getInfo();
    for (int i = 0; i < frames && decoder.decodeNext() == clipplayer::TheoraDecoder::Result::Frame; ++i) {
        th_ycbcr_buffer picture;
        if (!decoder.getPicture(picture))
            continue;
        clipplayer::ConvertToBgra(picture, info.pixelFormat, {0, 0, info.frameWidth, info.frameHeight},
                                  pixels.data(), info.frameWidth * 4);
        const int half = info.pictureWidth / 2;
        if (half > 0)
            clipplayer::LumaToAlpha(picture, {info.pictureX + half, info.pictureY, half, info.pictureHeight},
                                    pixels.data(), info.frameWidth * 4);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    clipplayer::MemoryDataSource source(std::vector<std::uint8_t>(data, data + size), "fuzz");
    clipplayer::TheoraDecoder decoder(source);
    std::string error;
    if (!decoder.open(error))
        return 0;
    const clipplayer::StreamInfo& info = decoder.getInfo();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(info.frameWidth) * info.frameHeight * 4);
    DecodeSome(decoder, pixels, kMaxFramesDecoded);
    for (int target : {info.frameCount - 1, info.frameCount / 2, 1}) {
        decoder.positionFor(target);
        DecodeSome(decoder, pixels, 2);
    }
    return 0;
}
