/*
 * Checks the particle-system object against a recording render platform. Each test writes particle
 * files built byte by byte, makes objects through the factory, and steps the manager with Frame:
 * an update pass, then a render pass, over 0.1 s. The tests pin down when emission starts, how the
 * emitter follows its parent's screen place, angle and opacity, and what the generation switch and
 * visibility do. They also check how an unreadable file degrades and that the owner hears of
 * removal one frame after Destroy. The random generator is reseeded so the particle jitter repeats
 * from run to run.
 */
#include "Engine/Animation/Animation.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Object/ParticleSystemObject.h"
#include "Helpers/Random.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "helpers/nreParticleSystem.h"
#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Every update advances 0.1 s, so at 100 particles per second each emitting update adds 10
// particles.
constexpr float kStep = 0.1f;
// New particles land up to this far off the emitter's path.
constexpr float kJitter = 2.0f;
constexpr float kTolerance = 1e-3f;

// A particle file: `emission` particles per second without end, living long, white, of size 1,
// leaving upwards (direction 0) at `speed` without spread.
std::string ParticleFile(int emission, float speed)
{
    std::string bytes(128, '\0');
    // Writes a value lowest byte first, giving little-endian order whatever the host's byte order
    // is.
    const auto word = [&](std::size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    // A float is stored as its raw IEEE bits through bit_cast.
    const auto real = [&](std::size_t offset, float value) { word(offset, std::bit_cast<uint32_t>(value)); };
    word(4, static_cast<uint32_t>(emission));
    real(8, -1.0f);   // lifetime: endless
    real(12, 100.0f); // particle life
    real(16, 100.0f);
    real(32, speed);
    real(36, speed);
    real(64, 1.0f); // size
    real(68, 1.0f);
    // Eight floats, at offsets 88 to 116, are set to 1; the function's comment calls these the
    // colours and describes them as white.
    for (std::size_t colour = 88; colour < 120; colour += 4)
        real(colour, 1.0f);
    return bytes;
}

// Tells when its particle systems go.
class COwner : public IParticleSystemOwner {
public:
    void RemoveParticleSystem(CParticleSystemObject* particleSystem) override
    {
        removed.push_back(particleSystem);
    }
    std::vector<CParticleSystemObject*> removed;
};

class ParticleSystemObject : public ::testing::Test {
protected:
    ParticleSystemObject()
    {
        // A fixed seed makes the random jitter of new particles the same on every run.
        ReseedRandomGenerator(20261214);
        folder_.Write("steady.psi", ParticleFile(100, 0.0f));
        folder_.Write("fast.psi", ParticleFile(100, 100.0f));
    }

    // A 4 x 4 sprite for the particles.
    CAnimation* Sprite()
    {
        // The texture is made by the recording platform, so quads drawn with this sprite are
        // captured in nre_.quads.
        auto texture = std::make_shared<CTextureResource>(CTextureResource{nre_.AddTexture(4, 4)});
        return new CAnimation(resources_, "spark.png", texture, 1, 0.0f, {0, 0, 4, 4});
    }
    CParticleSystemObject* Make(const char* file, CAnimation* sprite = nullptr)
    {
        return CreateParticleSystemObject(FS::ToString(folder_ / file), sprite);
    }
    // One frame: the update pass, then the render pass.
    void Frame()
    {
        engine_.manager->Update(kStep);
        engine_.manager->Render();
    }
    static std::vector<nreParticle> Particles(const CParticleSystemObject* object)
    {
        const nreParticleSystem& system = *object->GetParticleSystem();
        std::vector<nreParticle> particles;
        for (int i = 0; i < system.GetParticlesAlive(); ++i)
            particles.push_back(system.GetParticle(i));
        return particles;
    }

    CTempFolder folder_;
    CQuadRecordingPlatform platform_{folder_.Path()};
    CQuadRecordingNRE& nre_ = platform_.Instance();
    CLogCapture log_;
    // The resource manager is built with its loader not started.
    CResourceManager resources_{nre_, [] {
                                    SResourceManagerHooks hooks;
                                    hooks.startLoader = false;
                                    return hooks;
                                }()};
    CTestEngine engine_;
};

TEST_F(ParticleSystemObject, EmitsFromItsScreenPlaceFromTheSecondUpdateAndFollowsItsParent)
{
    CObject* parent = CreateObject();
    parent->SetXY(100, 50);
    parent->SetScale(2);
    parent->SetAngle(90);
    CParticleSystemObject* sparks = Make("steady.psi");
    sparks->AttachTo(parent);
    sparks->SetXY(10, 0);
    // Scaled and turned by the parent: (10, 0) becomes (0, 20) from the parent's place.
    ASSERT_NEAR(sparks->GetScreenX(), 100.0f, kTolerance);
    ASSERT_NEAR(sparks->GetScreenY(), 70.0f, kTolerance);

    // The first frame only starts the emitter and emits nothing. The second frame emits 0.1 s ×
    // 100 = 10 particles at the screen place (100, 70), each within the jitter.
    Frame();
    EXPECT_EQ(sparks->GetParticleSystem()->GetAge(), nreParticleSystem::EmittingForever);
    EXPECT_EQ(sparks->GetParticleSystem()->GetParticlesAlive(), 0);
    Frame();
    const std::vector<nreParticle> first = Particles(sparks);
    ASSERT_EQ(first.size(), 10u);
    for (const nreParticle& p : first) {
        EXPECT_NEAR(p.location.x, 100.0f, kJitter);
        EXPECT_NEAR(p.location.y, 70.0f, kJitter);
    }

    // Moving the parent moves the emitter: the next particles come along the way it went.
    parent->SetX(200);
    // Two more frames add 20 particles, making 30. The new ones spread along x between the old
    // place, 100, and the new one, 200, so the farthest must lie near 200.
    Frame();
    Frame();
    const std::vector<nreParticle> all = Particles(sparks);
    ASSERT_EQ(all.size(), 30u);
    float farthest = 0.0f;
    for (std::size_t i = first.size(); i < all.size(); ++i) {
        EXPECT_NEAR(all[i].location.y, 70.0f, kJitter);
        EXPECT_GE(all[i].location.x, 100.0f - kJitter);
        EXPECT_LE(all[i].location.x, 200.0f + kJitter);
        farthest = std::max(farthest, all[i].location.x);
    }
    EXPECT_GT(farthest, 198.0f - kJitter);
}

TEST_F(ParticleSystemObject, GenerationSwitchedOffBeforeTheFirstUpdateNeverEmits)
{
    CParticleSystemObject* sparks = Make("steady.psi");
    sparks->SetGeneration(false);
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(sparks->GetParticleSystem()->GetAge(), nreParticleSystem::NotEmitting);
    EXPECT_EQ(sparks->GetParticleSystem()->GetParticlesAlive(), 0);

    sparks->SetGeneration(true);
    Frame();
    EXPECT_EQ(sparks->GetParticleSystem()->GetParticlesAlive(), 10);
    // Switched off, the live particles finish their lives and no new ones come.
    sparks->SetGeneration(false);
    // Particles live 100 s, so after generation is switched off the count holds at 10 instead of
    // falling.
    Frame();
    EXPECT_EQ(sparks->GetParticleSystem()->GetParticlesAlive(), 10);
}

TEST_F(ParticleSystemObject, AHiddenOrInvisibleObjectDoesNotEmit)
{
    CObject* parent = CreateObject();
    CParticleSystemObject* sparks = Make("steady.psi");
    sparks->AttachTo(parent);
    Frame();
    parent->Hide();
    Frame();
    EXPECT_EQ(sparks->GetParticleSystem()->GetParticlesAlive(), 0);
    parent->Show();
    sparks->SetVisible(false);
    InputContext input;
    sparks->Update(kStep, input);
    EXPECT_EQ(sparks->GetParticleSystem()->GetParticlesAlive(), 0);
    sparks->SetVisible(true);
    // Once visible again, one frame is enough for 10 particles.
    Frame();
    EXPECT_EQ(sparks->GetParticleSystem()->GetParticlesAlive(), 10);
}

TEST_F(ParticleSystemObject, TheScreenAngleTurnsTheEmissionOnlyWhenAsked)
{
    CObject* parent = CreateObject();
    parent->SetAngle(90);
    CParticleSystemObject* turned = Make("fast.psi");
    turned->AttachTo(parent);
    turned->SetConsiderAngle(true);
    CParticleSystemObject* straight = Make("fast.psi");
    straight->AttachTo(parent);
    Frame();
    Frame();
    ASSERT_FALSE(Particles(turned).empty());
    ASSERT_FALSE(Particles(straight).empty());
    // Direction 0 leaves upwards; a quarter turn clockwise leaves to the right.
    for (const nreParticle& p : Particles(turned)) {
        EXPECT_NEAR(p.velocity.x, 100.0f, 0.01f);
        EXPECT_NEAR(p.velocity.y, 0.0f, 0.01f);
    }
    for (const nreParticle& p : Particles(straight)) {
        EXPECT_NEAR(p.velocity.x, 0.0f, 0.01f);
        EXPECT_NEAR(p.velocity.y, -100.0f, 0.01f);
    }
    // The turn is not written into the stored direction, which stays 0.
    EXPECT_EQ(turned->GetParticleSystem()->info.direction, 0.0f);
}

TEST_F(ParticleSystemObject, TheScreenOpacityFadesTheParticlesOnlyWhenAsked)
{
    CObject* parent = CreateObject();
    parent->SetOpacity(0.5f);
    CParticleSystemObject* faded = Make("steady.psi", Sprite());
    faded->AttachTo(parent);
    faded->SetConsiderOpacity(true);
    Frame();
    Frame();
    // The quads from the two frames are cleared, so only this direct Render is counted.
    nre_.quads.clear();
    faded->Render();
    // The parent's opacity is 0.5 and the particles are white, so the alpha byte at the top of
    // each vertex colour comes out as 127 (0.5 × 255 = 127.5).
    ASSERT_EQ(nre_.quads.size(), 10u);
    for (const nreQuad& quad : nre_.quads)
        EXPECT_EQ(quad.v[0].col >> 24, 127u);

    // Invisible, it draws nothing even with live particles; without the flag it draws them
    // plainly whenever it is asked to.
    faded->SetVisible(false);
    nre_.quads.clear();
    faded->Render();
    EXPECT_TRUE(nre_.quads.empty());
    faded->SetConsiderOpacity(false);
    faded->Render();
    ASSERT_EQ(nre_.quads.size(), 10u);
    EXPECT_EQ(nre_.quads[0].v[0].col, 0xFFFFFFFFu);
}

TEST_F(ParticleSystemObject, AFileThatCannotBeReadLeavesAnEmitterThatShowsNothing)
{
    folder_.Write("short.psi", std::string(20, '\1'));
    for (const char* file : {"missing.psi", "short.psi"}) {
        SCOPED_TRACE(file);
        CParticleSystemObject* broken = Make(file, Sprite());
        ASSERT_NE(broken, nullptr);
        Frame();
        Frame();
        EXPECT_EQ(broken->GetParticleSystem()->GetParticlesAlive(), 0);
        EXPECT_TRUE(log_.Contains(file));
    }
}

TEST_F(ParticleSystemObject, GoingAwayTellsTheOwner)
{
    COwner owner;
    CParticleSystemObject* sparks = Make("steady.psi", Sprite());
    sparks->SetOwner(&owner);
    Frame();
    sparks->Destroy();
    EXPECT_TRUE(owner.removed.empty());
    Frame();
    ASSERT_EQ(owner.removed.size(), 1u);
    EXPECT_EQ(owner.removed[0], sparks);
}

} // namespace
