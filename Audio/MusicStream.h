#pragma once

#include <SFML/Audio/Music.hpp>

namespace ZAV {

// The audio library's streamed music with its OpenAL source in reach: the engine writes gain
// and pitch to the source itself, so that the volume maths is ours to the last digit.
class CMusicStream : public sf::Music {
public:
    // False when the device had no source left for this stream: it could never be heard.
    bool HasSource() const;
    float GetGain() const;
    void SetGain(float gain);
    float GetPitch() const;
    void SetPitch(float pitch);
};

} // namespace ZAV
