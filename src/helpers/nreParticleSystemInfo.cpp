/*
 * Fills a particle parameter record from the fixed layout of a particle file. Each field is read
 * at its offset as a little-endian 32-bit word, so the result does not depend on the host's byte
 * order. Each word is taken as a float by bit copy, except the emission count, which is a signed
 * integer. ReadFile refuses a null or short buffer and a file with a non-finite life span. In
 * those cases it leaves the record untouched.
 */
#include "helpers/nreParticleSystemInfo.h"

#include <bit>
#include <cmath>
#include <initializer_list>

namespace ZAV {

namespace {

// Field offsets of a particle file. The first four bytes held the sprite's address on the
// 32-bit system that wrote the files: they mean nothing here.
constexpr std::size_t kEmission = 4;
constexpr std::size_t kLifetime = 8;
constexpr std::size_t kParticleLifeMin = 12;
constexpr std::size_t kParticleLifeMax = 16;
constexpr std::size_t kDirection = 20;
constexpr std::size_t kSpread = 24;
constexpr std::size_t kRelative = 28; // one byte, then three of padding
constexpr std::size_t kSpeedMin = 32;
constexpr std::size_t kSpeedMax = 36;
constexpr std::size_t kGravityMin = 40;
constexpr std::size_t kGravityMax = 44;
constexpr std::size_t kRadialAccelMin = 48;
constexpr std::size_t kRadialAccelMax = 52;
constexpr std::size_t kTangentialAccelMin = 56;
constexpr std::size_t kTangentialAccelMax = 60;
constexpr std::size_t kSizeStart = 64;
constexpr std::size_t kSizeEnd = 68;
constexpr std::size_t kSizeVar = 72;
constexpr std::size_t kSpinStart = 76;
constexpr std::size_t kSpinEnd = 80;
constexpr std::size_t kSpinVar = 84;
constexpr std::size_t kColorStart = 88; // r, g, b, a
constexpr std::size_t kColorEnd = 104;
constexpr std::size_t kColorVar = 120;
constexpr std::size_t kAlphaVar = 124;
constexpr std::size_t kFloatSize = 4;

uint32_t Word(const uint8_t* bytes, std::size_t offset)
{
    // Bytes are combined least significant first: bytes 01 02 00 00 give 0x201, which is 513.
    const uint8_t* p = bytes + offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

float Float(const uint8_t* bytes, std::size_t offset)
{
    // bit_cast reuses the word's bits as a float without converting a value, so stored NaN and
    // infinity come through as they are.
    return std::bit_cast<float>(Word(bytes, offset));
}

nreColor Color(const uint8_t* bytes, std::size_t offset)
{
    // Four consecutive floats in r, g, b, a order, 16 bytes in all; that is why kColorEnd lies 16
    // past kColorStart.
    return nreColor(Float(bytes, offset), Float(bytes, offset + kFloatSize), Float(bytes, offset + 2 * kFloatSize),
                    Float(bytes, offset + 3 * kFloatSize));
}

} // namespace

bool nreParticleSystemInfo::ReadFile(const uint8_t* bytes, std::size_t size)
{
    // Bytes after the last field, up to size, are ignored.
    if (bytes == nullptr || size < FileSize)
        return false;
    // Particles that never die would keep the pool full for good.
    for (const std::size_t lifeSpan : {kLifetime, kParticleLifeMin, kParticleLifeMax})
        if (!std::isfinite(Float(bytes, lifeSpan)))
            return false;
    // The emission count is the one field read as a signed integer rather than as a float.
    emission = std::bit_cast<int32_t>(Word(bytes, kEmission));
    lifetime = Float(bytes, kLifetime);
    particleLifeMin = Float(bytes, kParticleLifeMin);
    particleLifeMax = Float(bytes, kParticleLifeMax);
    direction = Float(bytes, kDirection);
    spread = Float(bytes, kSpread);
    // Any nonzero byte means relative. The three padding bytes after it are never read.
    relative = bytes[kRelative] != 0;
    speedMin = Float(bytes, kSpeedMin);
    speedMax = Float(bytes, kSpeedMax);
    gravityMin = Float(bytes, kGravityMin);
    gravityMax = Float(bytes, kGravityMax);
    radialAccelMin = Float(bytes, kRadialAccelMin);
    radialAccelMax = Float(bytes, kRadialAccelMax);
    tangentialAccelMin = Float(bytes, kTangentialAccelMin);
    tangentialAccelMax = Float(bytes, kTangentialAccelMax);
    sizeStart = Float(bytes, kSizeStart);
    sizeEnd = Float(bytes, kSizeEnd);
    sizeVar = Float(bytes, kSizeVar);
    spinStart = Float(bytes, kSpinStart);
    spinEnd = Float(bytes, kSpinEnd);
    spinVar = Float(bytes, kSpinVar);
    colorStart = Color(bytes, kColorStart);
    colorEnd = Color(bytes, kColorEnd);
    colorVar = Float(bytes, kColorVar);
    alphaVar = Float(bytes, kAlphaVar);
    return true;
}

} // namespace ZAV
