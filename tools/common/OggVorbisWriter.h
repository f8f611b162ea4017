#pragma once

#include <string>
#include <vector>

namespace ZAV::Tools {

// Encodes samples (-1..1; channels interleaved) as an Ogg Vorbis file. The output is the same on
// every run: the stream serial number is fixed and the encoder is deterministic for the same
// samples. False after a message on the standard error output.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                    float quality);

} // namespace ZAV::Tools
