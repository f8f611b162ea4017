/*
 * Reads and writes gain and pitch directly on the OpenAL source that sf::Music keeps in m_source.
 */
#include "Audio/MusicStream.h"

#include <AL/al.h>

namespace ZAV {

bool CMusicStream::HasSource() const
{
    // Id 0 means no source; alIsSource also rejects an id the current context does not know.
    return m_source != 0 && alIsSource(m_source) == AL_TRUE;
}

float CMusicStream::GetGain() const
{
    ALfloat gain = 0.0f;
    // The value starts at 0, so 0 is returned if OpenAL does not write it.
    alGetSourcef(m_source, AL_GAIN, &gain);
    return gain;
}

void CMusicStream::SetGain(float gain)
{
    alSourcef(m_source, AL_GAIN, gain);
}

float CMusicStream::GetPitch() const
{
    ALfloat pitch = 0.0f;
    alGetSourcef(m_source, AL_PITCH, &pitch);
    return pitch;
}

void CMusicStream::SetPitch(float pitch)
{
    alSourcef(m_source, AL_PITCH, pitch);
}

} // namespace ZAV
