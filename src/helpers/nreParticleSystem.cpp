#include "helpers/nreParticleSystem.h"

#include "Helpers/Log.h"
#include "Helpers/Random.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "helpers/nreSprite.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace ZAV {

namespace {

constexpr const char* kNreParticleSystemModule = ZAV_LOG_MODULE("src/helpers/nreParticleSystem");
constexpr float kHalfPi = 1.5707964f;
constexpr float kJitter = 2.0f; // new particles land up to this many pixels off the path
constexpr float kChannelScale = 255.0f;
constexpr uint32_t kAlphaShift = 24;
constexpr uint32_t kRgbMask = 0x00FFFFFF;
// Colour channels beyond this are far outside any colour; they are cut here only so the
// conversion to an integer stays defined.
constexpr float kChannelLimit = 4.0e18f;

// The integer part of a colour channel, with NaN as 0 and absurd values cut.
int64_t Channel(float value)
{
    if (std::isnan(value))
        return 0;
    if (value > kChannelLimit)
        value = kChannelLimit;
    if (value < -kChannelLimit)
        value = -kChannelLimit;
    return static_cast<int64_t>(value);
}

// ((A * 256 + R) * 256 + G) * 256 + B, unclamped: a channel outside 0-255 carries into its
// neighbour, as content made for it expects. Unsigned arithmetic keeps the wrap defined.
uint32_t PackColor(int64_t a, int64_t r, int64_t g, int64_t b)
{
    constexpr uint64_t kByte = 256;
    const uint64_t packed =
        ((static_cast<uint64_t>(a) * kByte + static_cast<uint64_t>(r)) * kByte + static_cast<uint64_t>(g)) *
            kByte +
        static_cast<uint64_t>(b);
    return static_cast<uint32_t>(packed);
}

// A value between start and start + (end - start) * variation.
float Varied(float start, float end, float variation)
{
    return nreParticleSystem::RandomFloat(start, start + (end - start) * variation);
}

} // namespace

nreParticleSystem::nreParticleSystem(const std::wstring& fileName, nreSprite* sprite)
{
    if (!platform_)
        return;
    uint64_t size = 0;
    uint8_t* bytes = platform_->Resource_Load(fileName, &size);
    if (bytes == nullptr)
        return;
    if (size < nreParticleSystemInfo::FileSize) {
        ReportError(kNreParticleSystemModule, WideToUtf8(fileName) + " - particle system file has " +
                                                  std::to_string(size) + " bytes, " +
                                                  std::to_string(nreParticleSystemInfo::FileSize) + " expected.");
    } else if (info.ReadFile(bytes, static_cast<std::size_t>(size))) {
        info.sprite = sprite;
    } else {
        ReportError(kNreParticleSystemModule,
                    WideToUtf8(fileName) + " - particle system file has a life span that is not a number.");
    }
    platform_->Resource_Free(bytes);
}

nreParticleSystem::nreParticleSystem(const nreParticleSystemInfo& parameters) : info(parameters)
{
}

float nreParticleSystem::RandomFloat(float a, float b)
{
    return ZAV::RandomFloat(a, b);
}

int nreParticleSystem::RandomInt(int a, int b)
{
    return ZAV::RandomInt(a, b);
}

void nreParticleSystem::Fire()
{
    age_ = info.lifetime == EmittingForever ? EmittingForever : 0.0f;
}

void nreParticleSystem::FireAtPosition(float x, float y)
{
    age_ = NotEmitting;
    previousLocation_ = location_ = nreVector(x, y);
    Fire();
}

void nreParticleSystem::Stop(bool killParticles)
{
    age_ = NotEmitting;
    if (killParticles) {
        particlesAlive_ = 0;
        boundingBox_ = nreRect();
    }
}

void nreParticleSystem::SetEmitterPosition(float x, float y)
{
    if (age_ == NotEmitting)
        previousLocation_ = nreVector(x, y);
    else
        previousLocation_ = location_;
    location_ = nreVector(x, y);
}

void nreParticleSystem::Update(float dt)
{
    // One step that is not a number would make every age and position one for good.
    if (!std::isfinite(dt))
        return;
    if (age_ >= 0.0f) {
        age_ += dt;
        // Written so that a lifetime that is not a number ends the emission too.
        if (!(age_ < info.lifetime))
            age_ = NotEmitting;
    }
    if (updateBoundingBox_)
        boundingBox_ = nreRect();
    UpdateParticles(dt);
    if (age_ != NotEmitting)
        Emit(dt);
    previousLocation_ = location_;
}

void nreParticleSystem::UpdateParticles(float dt)
{
    for (int i = 0; i < particlesAlive_;) {
        nreParticle& p = particles_[i];
        p.age += dt;
        // A life span that is not a number ends at once instead of never.
        if (!(p.age < p.terminalAge)) {
            // The last live particle takes this place and is updated in this same pass.
            --particlesAlive_;
            p = particles_[particlesAlive_];
            continue;
        }
        const nreVector offset = p.location - location_;
        const nreVector radial = offset * NRE_FastInvSqrt(offset.x * offset.x + offset.y * offset.y);
        p.velocity.x += (radial.x * p.radialAccel - radial.y * p.tangentialAccel) * dt;
        p.velocity.y += (radial.y * p.radialAccel + radial.x * p.tangentialAccel) * dt;
        p.velocity.y += p.gravity * dt;
        p.location += p.velocity * dt;
        p.spin += p.spinDelta * dt;
        p.size += p.sizeDelta * dt;
        p.color += p.colorDelta * dt;
        if (updateBoundingBox_)
            boundingBox_.Encapsulate(p.location.x, p.location.y);
        ++i;
    }
}

void nreParticleSystem::Emit(float dt)
{
    // Life spans set by a script are refused here as a file's are when it is read.
    if (!std::isfinite(info.particleLifeMin) || !std::isfinite(info.particleLifeMax))
        return;
    const float needed = static_cast<float>(info.emission) * dt + emissionResidue_;
    if (!std::isfinite(needed)) {
        emissionResidue_ = 0.0f;
        return;
    }
    const float count = std::trunc(needed);
    emissionResidue_ = needed - count;
    // Counted in float: a huge count only means "until the pool is full".
    for (float made = 0.0f; made < count && particlesAlive_ < MaxParticles; made += 1.0f) {
        Spawn(particles_[particlesAlive_]);
        ++particlesAlive_;
    }
}

void nreParticleSystem::Spawn(nreParticle& p)
{
    p.age = 0.0f;
    p.terminalAge = RandomFloat(info.particleLifeMin, info.particleLifeMax);

    p.location = previousLocation_ + (location_ - previousLocation_) * RandomFloat(0.0f, 1.0f);
    p.location.x += RandomFloat(0.0f, 1.0f) * 2.0f * kJitter - kJitter;
    p.location.y += RandomFloat(0.0f, 1.0f) * 2.0f * kJitter - kJitter;

    float angle = RandomFloat(0.0f, info.spread) + info.direction - kHalfPi - info.spread * 0.5f;
    if (info.relative)
        angle += std::atan2(previousLocation_.y - location_.y, previousLocation_.x - location_.x) + kHalfPi;
    const float speed = RandomFloat(info.speedMin, info.speedMax);
    p.velocity = nreVector(std::cos(angle), std::sin(angle)) * speed;

    p.gravity = RandomFloat(info.gravityMin, info.gravityMax);
    p.radialAccel = RandomFloat(info.radialAccelMin, info.radialAccelMax);
    p.tangentialAccel = RandomFloat(info.tangentialAccelMin, info.tangentialAccelMax);

    p.size = Varied(info.sizeStart, info.sizeEnd, info.sizeVar);
    p.sizeDelta = (info.sizeEnd - p.size) / p.terminalAge;
    p.spin = Varied(info.spinStart, info.spinEnd, info.spinVar);
    p.spinDelta = (info.spinEnd - p.spin) / p.terminalAge;

    const nreColor& start = info.colorStart;
    const nreColor& end = info.colorEnd;
    p.color.r = Varied(start.r, end.r, info.colorVar);
    p.color.g = Varied(start.g, end.g, info.colorVar);
    p.color.b = Varied(start.b, end.b, info.colorVar);
    p.color.a = Varied(start.a, end.a, info.alphaVar);
    p.colorDelta = nreColor((end.r - p.color.r) / p.terminalAge, (end.g - p.color.g) / p.terminalAge,
                            (end.b - p.color.b) / p.terminalAge, (end.a - p.color.a) / p.terminalAge);

    if (updateBoundingBox_)
        boundingBox_.Encapsulate(p.location.x, p.location.y);
}

void nreParticleSystem::Render()
{
    Draw(1.0f);
}

void nreParticleSystem::Render(float opacity)
{
    Draw(opacity);
}

void nreParticleSystem::Draw(float opacity)
{
    nreSprite* sprite = info.sprite;
    if (sprite == nullptr)
        return;
    const uint32_t spriteColor = sprite->GetColor(0);
    const bool keepSpriteColor = info.colorStart.r < 0.0f;
    for (int i = 0; i < particlesAlive_; ++i) {
        const nreParticle& p = particles_[i];
        const int64_t alpha = Channel(p.color.a * kChannelScale * opacity);
        if (keepSpriteColor) {
            sprite->SetColor((spriteColor & kRgbMask) |
                             static_cast<uint32_t>(static_cast<uint64_t>(alpha) << kAlphaShift));
        } else {
            sprite->SetColor(PackColor(alpha, Channel(p.color.r * kChannelScale),
                                       Channel(p.color.g * kChannelScale), Channel(p.color.b * kChannelScale)));
        }
        sprite->RenderEx(p.location.x * scale_ + offset_.x, p.location.y * scale_ + offset_.y, p.spin * p.age,
                         p.size * scale_, 0.0f);
    }
    sprite->SetColor(spriteColor);
}

void nreParticleSystem::GetBoundingBox(nreRect& rect) const
{
    rect = boundingBox_;
    rect.x1 *= scale_;
    rect.y1 *= scale_;
    rect.x2 *= scale_;
    rect.y2 *= scale_;
}

} // namespace ZAV
