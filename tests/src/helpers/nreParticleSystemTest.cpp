/*
 * Tests the particle system, which is loaded from a 128-byte file or built from an info struct.
 * CParticleFile writes the file's fields at fixed little-endian offsets. Steady builds an info
 * whose every range is one value, so counts and motion can be traced by hand. Each test gets a
 * reseeded random generator from the fixture and calls Fire or FireAtPosition before its updates.
 * It then reads the results through GetParticlesAlive, GetParticle and GetAge, and through the
 * quads the recording platform captures on Render.
 */
#include "helpers/nreParticleSystem.h"

#include "Helpers/Random.h"
#include "helpers/nreSprite.h"
#include "src/ZAVException.h"
#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Fixed seed, so random ranges and the noise file give the same values in every run; the fixture
// and SeededGeneratorRepeatsTheSameParticles reseed with it.
constexpr uint32_t kSeed = 20240611;
// Absolute tolerance for positions and velocities that pass through sin, cos and float steps.
constexpr float kTolerance = 1e-3f;

// The bytes of a particle file, written field by field at the file's offsets.
class CParticleFile {
public:
    // Starts as zero bytes of the given size; 128 is the length the loader expects, and tests pass
    // other sizes to build short or long files.
    explicit CParticleFile(std::size_t size = 128) : bytes_(size, '\0') {}
    // Writes value low byte first at offset to offset + 3, so 0x00012345 at 4 gives bytes 45 23 01
    // 00; offset + 4 must not exceed the size. Returns the file so writes can chain.
    CParticleFile& Word(std::size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes_[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
        return *this;
    }
    // Stores the IEEE bit pattern of the float, so NaN and infinity reach the loader exactly.
    CParticleFile& Float(std::size_t offset, float value) { return Word(offset, std::bit_cast<uint32_t>(value)); }
    CParticleFile& Byte(std::size_t offset, uint8_t value)
    {
        bytes_[offset] = static_cast<char>(value);
        return *this;
    }
    const std::string& Bytes() const { return bytes_; }
    // Mutable access lets a test fill the whole buffer at once, as with memset or random noise.
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

// A system that emits `emission` particles per second that live long, from the origin, with
// every range fixed to one value.
nreParticleSystemInfo Steady(int emission, nreSprite* sprite)
{
    nreParticleSystemInfo info;
    info.sprite = sprite;
    info.emission = emission;
    // A lifetime of -1 is the one after which Fire reports EmittingForever, as
    // EmissionCarriesFractionsOfAParticleToTheNextUpdate checks.
    info.lifetime = -1;
    // A 100-second life keeps every particle alive through these short runs, so the alive count
    // equals the number emitted.
    info.particleLifeMin = info.particleLifeMax = 100;
    // Equal start and end values leave nothing to interpolate.
    info.sizeStart = info.sizeEnd = 1;
    info.colorStart = info.colorEnd = nreColor(1, 1, 1, 1);
    return info;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    // Reseeds before each test, so every test sees the same random sequence whatever ran before
    // it.
    ParticleSystemTest() { ReseedRandomGenerator(kSeed); }

    // Writes the bytes into the temporary folder and returns the path in the wide form the
    // system's constructor takes.
    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        return folder.Write(name, bytes).wstring();
    }

    // Declared before platform, which is built from its path; members initialise in declaration
    // order.
    CTempFolder folder;
    CQuadRecordingPlatform platform{folder.Path()};
    // The recording instance whose captured quads the tests inspect.
    CQuadRecordingNRE& nre = platform.Instance();
    // A 10 x 10 sprite on no texture, with its hot spot at 0 until a test moves it.
    nreSprite sprite{nullptr, 0, 0, 10, 10};
};

TEST_F(ParticleSystemTest, FileFieldsAreReadLittleEndianAtTheirOffsets)
{
    // Pairs a file offset with the float written there and the info member it must land in.
    struct Field {
        std::size_t offset;
        float value;
        float nreParticleSystemInfo::*member;
    };
    const Field fields[] = {
        {8, -1.0f, &nreParticleSystemInfo::lifetime},
        {12, 0.5f, &nreParticleSystemInfo::particleLifeMin},
        {16, 1.5f, &nreParticleSystemInfo::particleLifeMax},
        {20, 0.25f, &nreParticleSystemInfo::direction},
        {24, 0.125f, &nreParticleSystemInfo::spread},
        {32, 10.0f, &nreParticleSystemInfo::speedMin},
        {36, 11.0f, &nreParticleSystemInfo::speedMax},
        {40, 12.0f, &nreParticleSystemInfo::gravityMin},
        {44, 13.0f, &nreParticleSystemInfo::gravityMax},
        {48, 14.0f, &nreParticleSystemInfo::radialAccelMin},
        {52, 15.0f, &nreParticleSystemInfo::radialAccelMax},
        {56, 16.0f, &nreParticleSystemInfo::tangentialAccelMin},
        {60, 17.0f, &nreParticleSystemInfo::tangentialAccelMax},
        {64, 18.0f, &nreParticleSystemInfo::sizeStart},
        {68, 19.0f, &nreParticleSystemInfo::sizeEnd},
        {72, 0.75f, &nreParticleSystemInfo::sizeVar},
        {76, 20.0f, &nreParticleSystemInfo::spinStart},
        {80, 21.0f, &nreParticleSystemInfo::spinEnd},
        {84, 0.0625f, &nreParticleSystemInfo::spinVar},
        {120, 0.375f, &nreParticleSystemInfo::colorVar},
        {124, 0.875f, &nreParticleSystemInfo::alphaVar},
    };
    CParticleFile file;
    // Offset 4 is the emission count, and a nonzero byte 28 turns relative on. The 0xAA bytes at
    // 29 and 31 sit beside that flag byte, and relative must still read true. Whatever is at
    // offset 0, info.sprite must still be the argument.
    file.Word(0, 0xDEADBEEF).Word(4, 0x00012345).Byte(28, 7).Byte(29, 0xAA).Byte(31, 0xAA);
    for (const Field& f : fields)
        file.Float(f.offset, f.value);
    // Offsets 88 to 116 hold colorStart r, g, b, a and then colorEnd r, g, b, a.
    const float colours[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    for (int i = 0; i < 8; ++i)
        file.Float(88 + 4 * i, colours[i]);

    const nreParticleSystem system(Write("fire.psi", file.Bytes()), &sprite);
    const nreParticleSystemInfo& info = system.info;
    EXPECT_EQ(info.sprite, &sprite);
    EXPECT_EQ(info.emission, 0x12345);
    EXPECT_TRUE(info.relative);
    for (const Field& f : fields)
        EXPECT_EQ(info.*f.member, f.value) << "offset " << f.offset;
    const nreColor expectedStart(0.1f, 0.2f, 0.3f, 0.4f);
    const nreColor expectedEnd(0.5f, 0.6f, 0.7f, 0.8f);
    // Compared as bytes, so every channel must match bit for bit.
    EXPECT_EQ(std::memcmp(&info.colorStart, &expectedStart, sizeof(nreColor)), 0);
    EXPECT_EQ(std::memcmp(&info.colorEnd, &expectedEnd, sizeof(nreColor)), 0);
    // Loading does not start emission; the age stays NotEmitting until Fire.
    EXPECT_EQ(system.GetAge(), nreParticleSystem::NotEmitting);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, ShortFileIsReportedAndGivesASystemThatNeverEmitsOrDraws)
{
    CLogCapture log;
    // One byte short of the 128 expected; the fields written would otherwise give a system that
    // emits forever.
    CParticleFile file(127);
    file.Word(4, 1000).Float(8, -1.0f).Float(16, 5.0f);
    nreParticleSystem system(Write("short.psi", file.Bytes()), &sprite);
    EXPECT_TRUE(log.Contains("short.psi - particle system file has 127 bytes, 128 expected."));
    // The report also carries the source location of the loader.
    EXPECT_TRUE(log.Contains("src\\helpers\\nreParticleSystem("));
    // A refused file leaves no sprite, so nothing can be drawn even when render is called.
    EXPECT_EQ(system.info.sprite, nullptr);
    system.Fire();
    for (int i = 0; i < 10; ++i)
        system.Update(0.1f);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
    system.Render();
    EXPECT_TRUE(nre.quads.empty());

    // An empty file takes the same path, with a count of 0.
    nreParticleSystem empty(Write("empty.psi", ""), &sprite);
    EXPECT_TRUE(log.Contains("empty.psi - particle system file has 0 bytes"));
}

TEST_F(ParticleSystemTest, FileFoundNowhereThrowsTheFileReadingError)
{
    // A path inside the temporary folder that was never written.
    const std::wstring missing = (folder / "missing.psi").wstring();
    // A file that cannot be read throws, unlike a short file, which is only logged.
    EXPECT_THROW(nreParticleSystem(missing, &sprite), ZAVException);
}

TEST_F(ParticleSystemTest, MalformedFilesNeitherCrashNorHangNorOverfillThePool)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<const char*, CParticleFile>> files;
    // A file of 0xFF bytes makes every float field a NaN pattern; the next file's 0x7F bytes make
    // every float field a very large finite value.
    files.emplace_back("every byte 0xFF", CParticleFile());
    std::memset(files.back().second.Bytes().data(), 0xFF, 128);
    files.emplace_back("every byte 0x7F", CParticleFile());
    std::memset(files.back().second.Bytes().data(), 0x7F, 128);
    // 200 random bytes, which also makes the file longer than the 128 expected.
    files.emplace_back("random bytes", CParticleFile(200));
    std::mt19937 noise(kSeed);
    for (char& c : files.back().second.Bytes())
        c = static_cast<char>(noise());
    CParticleFile extremes;
    // Infinite, NaN and near-overflow values across lifetime, directions, speeds, accelerations,
    // size, spin and colours, with a zero minimum life and emission at the largest int.
    extremes.Word(4, 0x7FFFFFFF).Float(8, kInf).Float(12, 0).Float(16, kInf).Float(20, kNaN).Float(24, kInf);
    extremes.Float(32, -kInf).Float(36, kInf).Float(40, kNaN).Float(48, 1e38f).Float(56, -1e38f);
    extremes.Float(64, 1e30f).Float(68, -kInf).Float(76, kNaN).Float(88, 1e30f).Float(92, kNaN);
    extremes.Float(100, -kInf).Float(104, kInf).Float(120, kNaN).Byte(28, 1);
    files.emplace_back("extreme values", extremes);
    CParticleFile negative;
    // 0x80000000 is the most negative 32-bit int; both particle lives are negative too.
    negative.Word(4, 0x80000000).Float(8, -1.0f).Float(12, -5).Float(16, -1);
    files.emplace_back("negative emission and lives", negative);

    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        nreParticleSystem system(Write("bad.psi", file.Bytes()), &sprite);
        system.FireAtPosition(10, 10);
        // Steps cover a frame, a second, zero, a huge jump, a negative step and a NaN step, then a
        // normal frame again.
        const float steps[] = {0.016f, 1.0f, 0.0f, 1e9f, -0.5f, kNaN, 0.016f};
        for (float dt : steps) {
            // Moves the emitter by the step value, so NaN and huge values also reach the emitter
            // position.
            system.SetEmitterPosition(dt, 20);
            system.Update(dt);
            system.Render();
            system.Render(0.5f);
            // The pool limit must hold after every step, whatever the file asked for.
            EXPECT_LE(system.GetParticlesAlive(), nreParticleSystem::MaxParticles);
            EXPECT_GE(system.GetParticlesAlive(), 0);
        }
        // The bounding box and a full stop must also work after such input, and the stop must
        // empty the pool.
        nreRect box;
        system.GetBoundingBox(box);
        system.Stop(true);
        EXPECT_EQ(system.GetParticlesAlive(), 0);
    }
}

TEST_F(ParticleSystemTest, FileWithALifeSpanThatIsNoNumberIsRefusedAndReported)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Offsets 8, 12 and 16 hold lifetime, particleLifeMin and particleLifeMax. Each listed case
    // must refuse the file: NaN in any of the three, infinity in the maximum life, or negative
    // infinity in the lifetime.
    const std::pair<std::size_t, float> faults[] = {{8, kNaN}, {12, kNaN}, {16, kNaN}, {16, kInf}, {8, -kInf}};
    for (const auto& [offset, value] : faults) {
        SCOPED_TRACE(testing::Message() << "offset " << offset << " value " << value);
        CLogCapture log;
        CParticleFile file;
        // A valid file first, then one field overwritten with the fault.
        file.Word(4, 1000).Float(8, -1.0f).Float(12, 1.0f).Float(16, 2.0f).Float(offset, value);
        nreParticleSystem system(Write("nan.psi", file.Bytes()), &sprite);
        EXPECT_TRUE(log.Contains("nan.psi - particle system file has a life span that is not a number."));
        EXPECT_EQ(system.info.sprite, nullptr);
        // A refused file also leaves emission at 0.
        EXPECT_EQ(system.info.emission, 0);
    }
}

TEST_F(ParticleSystemTest, LifeSpansAndStepsThatAreNoNumberNeitherFillThePoolNorEmitForever)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Set by a script: such particles are not made.
    nreParticleSystemInfo immortal = Steady(1000, &sprite);
    // A NaN maximum life must not create particles that never die and hold pool slots.
    immortal.particleLifeMax = kNaN;
    nreParticleSystem refused(immortal);
    refused.Fire();
    refused.Update(0.1f);
    EXPECT_EQ(refused.GetParticlesAlive(), 0);

    // A step that is not a number changes nothing; the emission still ends after its lifetime.
    nreParticleSystemInfo oneSecond = Steady(10, &sprite);
    oneSecond.lifetime = 1.0f;
    oneSecond.particleLifeMin = oneSecond.particleLifeMax = 0.5f;
    nreParticleSystem system(oneSecond);
    system.Fire();
    system.Update(0.25f);
    // NaN and infinite steps must not advance the age, so GetAge still reads the first 0.25.
    system.Update(kNaN);
    system.Update(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(system.GetAge(), 0.25f);
    // Four more quarter steps take the age from 0.25 to 1.25, past the one-second lifetime.
    for (int i = 0; i < 4; ++i)
        system.Update(0.25f);
    EXPECT_EQ(system.GetAge(), nreParticleSystem::NotEmitting);
    // With half-second lives, one more second is enough for every emitted particle to die.
    for (int i = 0; i < 4; ++i)
        system.Update(0.25f);
    EXPECT_EQ(system.GetParticlesAlive(), 0);

    // A lifetime that is not a number ends the emission at the first update.
    nreParticleSystemInfo noLifetime = Steady(10, &sprite);
    noLifetime.lifetime = kNaN;
    nreParticleSystem ended(noLifetime);
    ended.Fire();
    ended.Update(0.1f);
    EXPECT_EQ(ended.GetAge(), nreParticleSystem::NotEmitting);
}

TEST_F(ParticleSystemTest, EmissionCarriesFractionsOfAParticleToTheNextUpdate)
{
    // 10 per second at 0.05 s per update asks for half a particle each time.
    nreParticleSystem system(Steady(10, &sprite));
    system.Fire();
    EXPECT_EQ(system.GetAge(), nreParticleSystem::EmittingForever);
    std::vector<int> alive;
    for (int i = 0; i < 6; ++i) {
        system.Update(0.05f);
        alive.push_back(system.GetParticlesAlive());
    }
    // Half-particles add up: 0.5 gives none, 1.0 the first, 1.5 no more, 2.0 the second, and so
    // on.
    EXPECT_EQ(alive, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST_F(ParticleSystemTest, PoolHoldsFiveHundredAndDropsTheRest)
{
    // 12000 per second over 0.05 s asks for 600, more than the 500 the pool holds.
    nreParticleSystem system(Steady(12000, &sprite));
    system.Fire();
    system.Update(0.05f); // 600 asked for
    EXPECT_EQ(system.GetParticlesAlive(), 500);
    system.Update(0.05f);
    // A full pool stays full; new particles are dropped while the 100-second lives run.
    EXPECT_EQ(system.GetParticlesAlive(), 500);
}

TEST_F(ParticleSystemTest, StoppingKillsTheParticlesOnlyWhenAsked)
{
    nreParticleSystemInfo info = Steady(100, &sprite);
    // Half-second lives: the particles from the first 0.1 s are all dead by 0.6 s.
    info.particleLifeMin = info.particleLifeMax = 0.5f;
    nreParticleSystem system(info);
    // Tracking is on, so the later box check shows that Stop(true) also clears the box.
    system.TrackBoundingBox(true);
    system.Fire();
    system.Update(0.1f);
    // 100 per second for 0.1 s gives 10.
    ASSERT_EQ(system.GetParticlesAlive(), 10);

    // The copy starts with the same particles, so the two systems can be stopped in different
    // ways.
    nreParticleSystem finishing(system);
    EXPECT_EQ(finishing.GetParticlesAlive(), 10);
    finishing.Stop(false);
    finishing.Update(0.25f);
    // At 0.35 s every particle is at most 0.35 s old, younger than its 0.5-second life.
    EXPECT_EQ(finishing.GetParticlesAlive(), 10);
    finishing.Update(0.25f);
    // At 0.6 s every particle is at least 0.5 s old and gone, and Stop(false) let no new ones in.
    EXPECT_EQ(finishing.GetParticlesAlive(), 0);

    system.Stop(true);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
    EXPECT_EQ(system.GetAge(), nreParticleSystem::NotEmitting);
    nreRect box;
    system.GetBoundingBox(box);
    // Stop(true) also leaves the tracked box clean.
    EXPECT_TRUE(box.IsClean());
    // There is no Fire after the stop, so a later update emits nothing.
    system.Update(1.0f);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, ZeroLifetimeEndsTheEmissionBeforeAnythingIsEmitted)
{
    nreParticleSystemInfo info = Steady(1000, &sprite);
    info.lifetime = 0;
    nreParticleSystem system(info);
    system.Fire();
    EXPECT_EQ(system.GetAge(), 0.0f);
    system.Update(0.1f);
    EXPECT_EQ(system.GetAge(), nreParticleSystem::NotEmitting);
    EXPECT_EQ(system.GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, ParticlesLeaveInTheirDirectionAtTheirSpeed)
{
    struct Case {
        const char* name;
        float direction;
        float gravity;
        float vx;
        float vy;
    };
    // Direction is an angle from up, turning clockwise on a y-down screen. Gravity adds to vy, so
    // 50 applied for 0.1 s takes -100 to -95.
    const Case cases[] = {
        {"0 is up", 0, 0, 0, -100},
        {"quarter turn is right", std::numbers::pi_v<float> / 2, 0, 100, 0},
        {"half turn is down", std::numbers::pi_v<float>, 0, 0, 100},
        {"gravity pulls down", 0, 50, 0, -95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nreParticleSystemInfo info = Steady(10, &sprite);
        info.direction = c.direction;
        info.speedMin = info.speedMax = 100;
        info.gravityMin = info.gravityMax = c.gravity;
        nreParticleSystem system(info);
        system.Fire();
        // 10 per second for 0.1 s emits exactly one particle.
        system.Update(0.1f);
        ASSERT_EQ(system.GetParticlesAlive(), 1);
        const nreVector born = system.GetParticle(0).location;
        // Stop(false) keeps that particle while the update moves it, and the test reads it again
        // at index 0.
        system.Stop(false);
        system.Update(0.1f);
        const nreParticle& p = system.GetParticle(0);
        EXPECT_NEAR(p.velocity.x, c.vx, kTolerance);
        EXPECT_NEAR(p.velocity.y, c.vy, kTolerance);
        // The move equals the new velocity times the step, so with gravity the particle moves -9.5
        // rather than -10: velocity changes before position.
        EXPECT_NEAR(p.location.x - born.x, c.vx * 0.1f, kTolerance);
        EXPECT_NEAR(p.location.y - born.y, c.vy * 0.1f, kTolerance);
    }
}

TEST_F(ParticleSystemTest, NewParticlesSpreadAlongThePathTheEmitterMoved)
{
    nreParticleSystemInfo info = Steady(50, &sprite);
    info.speedMin = info.speedMax = 10;
    info.relative = true;
    nreParticleSystem system(info);
    // The emitter starts at 0 and moves to x = 100 before the update, so the 50 new particles are
    // placed along that path.
    system.FireAtPosition(0, 0);
    system.SetEmitterPosition(100, 0);
    system.Update(1.0f);
    ASSERT_EQ(system.GetParticlesAlive(), 50);
    float minX = 1e9f;
    float maxX = -1e9f;
    for (int i = 0; i < 50; ++i) {
        const nreParticle& p = system.GetParticle(i);
        EXPECT_GE(p.location.x, -2.0f);
        EXPECT_LE(p.location.x, 102.0f);
        EXPECT_GE(p.location.y, -2.0f);
        EXPECT_LE(p.location.y, 2.0f);
        minX = std::min(minX, p.location.x);
        maxX = std::max(maxX, p.location.x);
        // Direction 0 relative to the movement: straight back along the path.
        EXPECT_NEAR(p.velocity.x, -10.0f, kTolerance);
        EXPECT_NEAR(p.velocity.y, 0.0f, kTolerance);
    }
    // Particles must reach near both ends of the path, not gather at one point.
    EXPECT_LT(minX, 30.0f);
    EXPECT_GT(maxX, 70.0f);
}

TEST_F(ParticleSystemTest, ParticlesDrawWithTheSpriteAtTheirPlaceSizeAndColour)
{
    struct Case {
        const char* name;
        nreColor color;
        float opacity;
        uint32_t drawn;
    };
    // Each expected word matches each channel times 255 added at its byte's place. For example,
    // 0.5 green gives 127 (0x7F) and 0.25 alpha gives 63 (0x3F). Red 2 gives 0x1FE, whose top bit
    // carries into alpha, where 0xFF + 1 wraps to 0x00. Blue -1 subtracts 255 and borrows through
    // green into red. A negative red instead keeps the sprite's RGB with the particle's alpha.
    const Case cases[] = {
        {"plain", {1, 0.5f, 0, 1}, 1, 0xFFFF7F00},
        {"half opacity", {1, 0.5f, 0, 1}, 0.5f, 0x7FFF7F00},
        {"red above 1 carries into alpha", {2, 0, 0, 1}, 1, 0x00FE0000},
        {"negative blue borrows from green", {1, 0, -1, 1}, 1, 0xFFFEFF01},
        {"red below 0 keeps the sprite colour", {-1, 0, 0, 1}, 1, 0xFFFF0000},
        {"kept sprite colour with faded alpha", {-1, 0, 0, 0.25f}, 1, 0x3FFF0000},
    };
    // Hot spot at the sprite's centre, so the drawn quad is centred on the particle.
    sprite.SetHotSpot(5, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the sprite's own colour each case; rendering must leave it unchanged, as the
        // corner check shows.
        sprite.SetColor(0x80FF0000);
        nreParticleSystemInfo info = Steady(10, &sprite);
        info.sizeStart = info.sizeEnd = 2;
        info.colorStart = info.colorEnd = c.color;
        nreParticleSystem system(info);
        // Scale 2 and offset (100, 0) map a particle at p to 2p + (100, 0).
        system.SetScale(2);
        system.SetOffset(100, 0);
        system.Fire();
        system.Update(0.1f);
        ASSERT_EQ(system.GetParticlesAlive(), 1);
        nre.quads.clear();
        if (c.opacity == 1)
            system.Render();
        else
            system.Render(c.opacity);
        ASSERT_EQ(nre.quads.size(), 1u);
        const nreVector at = system.GetParticle(0).location * 2 + nreVector(100, 0);
        // Half width is the 5-pixel hot spot offset times size 2 times scale 2, which is 20.
        EXPECT_NEAR(nre.quads[0].v[0].x, at.x - 20, kTolerance);
        EXPECT_NEAR(nre.quads[0].v[0].y, at.y - 20, kTolerance);
        EXPECT_NEAR(nre.quads[0].v[2].x, at.x + 20, kTolerance);
        for (const nreVertex& v : nre.quads[0].v)
            EXPECT_EQ(v.col, c.drawn);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(sprite.GetColor(corner), 0x80FF0000u);
    }
}

TEST_F(ParticleSystemTest, SystemWithoutSpriteDrawsNothing)
{
    nreParticleSystem system(Steady(100, nullptr));
    system.Fire();
    system.Update(0.1f);
    // Particles still emit and update without a sprite; only drawing is skipped.
    EXPECT_EQ(system.GetParticlesAlive(), 10);
    system.Render();
    EXPECT_TRUE(nre.quads.empty());
}

TEST_F(ParticleSystemTest, TrackedBoundingBoxHoldsTheLiveParticlesTimesTheScale)
{
    nreParticleSystemInfo info = Steady(20, &sprite);
    info.speedMin = info.speedMax = 50;
    // Spreads directions over a full turn, so particles scatter all round the origin.
    info.spread = 2 * std::numbers::pi_v<float>;
    nreParticleSystem system(info);
    nreRect box;
    system.GetBoundingBox(box);
    // Before tracking is turned on, the box stays clean.
    EXPECT_TRUE(box.IsClean());
    system.TrackBoundingBox(true);
    system.Fire();
    system.Update(0.5f);
    system.Update(0.5f);
    system.SetScale(2);
    // The box is read after SetScale and must hold the locations times the new scale.
    system.GetBoundingBox(box);
    ASSERT_FALSE(box.IsClean());
    for (int i = 0; i < system.GetParticlesAlive(); ++i) {
        const nreVector at = system.GetParticle(i).location * 2;
        EXPECT_TRUE(box.TestPoint(at.x, at.y)) << i;
    }
}

TEST_F(ParticleSystemTest, SeededGeneratorRepeatsTheSameParticles)
{
    nreParticleSystemInfo info = Steady(20, &sprite);
    info.speedMin = 10;
    info.speedMax = 90;
    info.spread = 1;
    auto run = [&info] {
        // Reseeding inside each run makes both runs draw the same random numbers.
        ReseedRandomGenerator(kSeed);
        nreParticleSystem system(info);
        system.Fire();
        system.Update(0.5f);
        std::vector<float> values;
        for (int i = 0; i < system.GetParticlesAlive(); ++i) {
            values.push_back(system.GetParticle(i).location.x);
            values.push_back(system.GetParticle(i).velocity.y);
        }
        return values;
    };
    const std::vector<float> first = run();
    // 20 per second for 0.5 s gives 10 particles, two values each.
    EXPECT_EQ(first.size(), 20u);
    EXPECT_EQ(run(), first);
}

} // namespace
