/*
 * Encodes interleaved float samples as an Ogg Vorbis file with libvorbis in variable bitrate mode
 * and writes its pages with stdio. The three Vorbis headers go out first on pages of their own;
 * then the audio is fed in blocks of kBlock frames, each analysed block passes through the bitrate
 * manager, and every packet goes into the one Ogg stream, whose full pages are written as they
 * form. The loop ends on the packet marked end of stream; a write failure stops it and makes the
 * result false.
 */
#include "OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace ZAV::Tools {

namespace {

constexpr int kStreamSerial = 0x5A4156;
constexpr long kBlock = 1024;

// flush forces out every buffered packet, even on a page that is not full; without it only full
// pages are taken.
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

} // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                    float quality)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) {
        fprintf(stderr, "can't write %s\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    // A channel count, rate or quality the encoder rejects fails here, before anything is encoded,
    // leaving the file that fopen created empty.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        fclose(out);
        fprintf(stderr, "can't set up the encoder for %s\n", path.c_str());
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

    // Frames per channel; samples left over when the count is not divisible by channels are
    // dropped. Example: 5000 stereo floats give 2500 frames, fed as 1024, 1024 and 452.
    const long total = static_cast<long>(samples.size()) / channels;
    long written = 0;
    bool ended = false;
    while (ok && !ended) {
        const long count = std::min<long>(kBlock, total - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[static_cast<size_t>((written + i) * channels + c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        } else {
            // Writing 0 frames marks the end of the input, after which the encoder emits its last
            // packets, the final one with e_o_s set.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // Once a write fails, later pages are not written and the outer loop stops.
                ok = ok && WritePages(stream, out, false);
                if (packet.e_o_s)
                    ended = true;
            }
        }
    }
    // The final flush writes the last, partly filled page.
    ok = ok && WritePages(stream, out, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // fclose is checked too, since buffered bytes may only fail to write when they are flushed.
    ok = (fclose(out) == 0) && ok;
    if (!ok)
        fprintf(stderr, "can't write %s\n", path.c_str());
    return ok;
}

} // namespace ZAV::Tools
