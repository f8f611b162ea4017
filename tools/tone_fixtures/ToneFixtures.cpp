// Encodes pure sine tones of known frequency, level and length as small mono Ogg Vorbis files.
// The output is the same on every run: the stream serial number is fixed and the encoder is
// deterministic for the same samples.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr int kStreamSerial = 0x5A4156;
constexpr float kQuality = 0.0f;
constexpr int kBlock = 1024;

struct Tone {
    const char* file;
    double frequency;
    double amplitude;
    double seconds;
};

// The tests and bench/audio read these names; keep them in step.
constexpr Tone kTones[] = {
    {"tone440.ogg", 440.0, 0.5, 1.5},
    {"tone660.ogg", 660.0, 0.5, 1.5},
    {"tone880short.ogg", 880.0, 0.5, 0.25},
    {"tone550long.ogg", 550.0, 0.5, 8.0},
};

bool WritePages(ogg_stream_state& stream, FILE* out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (fwrite(page.header, 1, page.header_len, out) != static_cast<size_t>(page.header_len) ||
            fwrite(page.body, 1, page.body_len, out) != static_cast<size_t>(page.body_len))
            return false;
    }
    return true;
}

bool Encode(const Tone& tone, const std::string& path)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) {
        fprintf(stderr, "can't write %s\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, kQuality) != 0) {
        fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamSerial);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    bool ok = WritePages(stream, out, true);

    const long total = std::lround(tone.seconds * kSampleRate);
    long written = 0;
    bool ended = false;
    while (ok && !ended) {
        const long count = std::min<long>(kBlock, total - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (long i = 0; i < count; ++i) {
                const double t = static_cast<double>(written + i) / kSampleRate;
                buffer[0][i] = static_cast<float>(tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * t));
            }
            vorbis_analysis_wrote(&dsp, count);
            written += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = ok && WritePages(stream, out, false);
                if (packet.e_o_s)
                    ended = true;
            }
        }
    }
    ok = ok && WritePages(stream, out, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ok = (fclose(out) == 0) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : std::string(ZAV_SOURCE_DIR) + "/tests/Audio/fixtures";
    int status = 0;
    for (const Tone& tone : kTones) {
        const std::string path = folder + "/" + tone.file;
        if (!Encode(tone, path))
            status = 1;
        else
            printf("%s\n", path.c_str());
    }
    return status;
}
