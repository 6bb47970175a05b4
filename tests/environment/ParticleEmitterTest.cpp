// Particle emitters: release rates, the pool limits, what a saved emitter
// keeps, and the game's dust emitter.
#include "tests/environment/EnvironmentFixture.h"
#include "world/World.h"
#include "world/environment/GameEmitters.h"
#include "world/environment/ParticleEmitter.h"

#include <cmath>

namespace {

// Groups the emitter tests under the shared environment fixture, which supplies the device, the
// graphics manager and the Parse helper used below.
class Emitters : public EnvironmentTest {};

// Each update adds rate × step to the emitter's store of time and releases the whole particles in
// it. Rate 2 at 0.25 s adds 0.5 per update, so particles appear on the second and fourth updates.
// Rate 3 at 0.5 s adds 1.5: one particle leaves and the half is dropped, since carrying it would
// release two on the second update and make the count 3 there instead of 2.
TEST_F(Emitters, EmitRateReleasesWholeParticlesAndDropsTheRest) {
    struct Case {
        const char* name;
        float rate, step;
        int releases[4];  // live count after each update
    } cases[] = {
        {"rate 2 at 0.25 s: every second update", 2.0f, 0.25f, {0, 1, 1, 2}},
        {"rate 3 at 0.5 s: every update, the half dropped", 3.0f, 0.5f, {1, 2, 3, 4}},
        {"rate 0: nothing", 0.0f, 1.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zuParticleEmitter emitter;
        // Zero gravity, a 100 s life and a pool of 10 keep every released particle alive and
        // placed over the four updates, so the count measures only releases.
        emitter.SetGravity(0, 0, 0);
        emitter.SetLifeTime(100.0f);
        emitter.SetEmitRate(c.rate);
        emitter.Setup(10, true, nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            emitter.Update(c.step);
            EXPECT_EQ(emitter.GetLiveCount(), c.releases[i]) << "update " << i;
        }
    }
}

// With life 3, rate 1 and a pool of 2, a particle is released and then aged in the same update, so
// two 1 s updates leave 1 s and 2 s. The 5 s update kills the older one, and the last particle
// moved into its place is not aged in that update, so it lives on. The 5 s is gathered while no
// place is free; the next update releases one particle into the freed place and discards the other
// four particles' worth, leaving the accumulator at 0.
TEST_F(Emitters, AFullPoolGathersTimeButReleasesOnlyIntoFreedPlaces) {
    zuParticleEmitter emitter;
    emitter.SetLifeTime(3.0f);
    emitter.SetEmitRate(1.0f);
    emitter.Setup(2, true, nullptr, nullptr);
    emitter.Update(1.0f);
    emitter.Update(1.0f);
    EXPECT_EQ(emitter.GetLiveCount(), 2);  // full: 1 s and 2 s of life left
    emitter.Update(5.0f);                  // the older dies; the moved one waits
    EXPECT_EQ(emitter.GetLiveCount(), 1);
    EXPECT_FLOAT_EQ(emitter.GetAccumulator(), 5.0f);
    emitter.Update(0.0f);  // five particles' worth of time, one free place
    EXPECT_EQ(emitter.GetLiveCount(), 2);
    EXPECT_FLOAT_EQ(emitter.GetAccumulator(), 0.0f);
}

// A life of 2 aged by two 1 s updates lands on exactly 0, which counts as dead here, unlike the
// dust emitter further down.
TEST_F(Emitters, AParticleWhoseLifeReachesExactlyZeroIsRemoved) {
    zuParticleEmitter emitter;
    emitter.SetLifeTime(2.0f);
    emitter.SetEmitRate(1.0f);
    emitter.Setup(1, true, nullptr, nullptr);
    emitter.Update(1.0f);
    emitter.Update(1.0f);
    EXPECT_EQ(emitter.GetLiveCount(), 0);
}

// Sizes above 16384 are clamped to 16384 and negative ones to 0, and a pool of 0 gets no device
// buffers. A rate of 1000 over 100 s offers far more particles than any pool, and the 1000 s life
// keeps them all alive, so the live count equals the pool. Render(0) also runs on the empty pool.
TEST_F(Emitters, PoolSizeFromAFileStaysWithinTheSixteenBitIndices) {
    struct Case {
        const char* text;
        int pool;
    } cases[] = {{"500", 500}, {"16384", 16384}, {"20000", 16384}, {"70000", 16384}, {"-5", 0}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zuParticleEmitter emitter;
        emitter.Load(Parse(std::string("<Entity><maxParticles>") + c.text + "</maxParticles><emitRate>1000</emitRate><lifeTime>1000</lifeTime>"
                           "</Entity>"));
        EXPECT_EQ(emitter.GetPoolSize(), c.pool);
        EXPECT_EQ(emitter.HasDeviceBuffers(), c.pool > 0);
        emitter.Update(100.0f);
        EXPECT_EQ(emitter.GetLiveCount(), c.pool);
        emitter.Render(0);
    }
}

// Only the pool size, life, rate, alignment and gravity flags and the position survive Save and
// Load, and the copy again has bounds; everything checked after the comment below returns to its
// default.
TEST_F(Emitters, ASavedEmitterReloadsWithTheDefaultsOfWhatIsNotSaved) {
    zuParticleEmitter original;
    original.Load(Parse(R"(<Entity>
        <useGravity>1</useGravity><gravity><y>-2</y><x>1</x></gravity>
        <alignToVelocity>1</alignToVelocity><maxParticles>30</maxParticles>
        <lifeTime>2.5</lifeTime><emitRate>4</emitRate><alwaysVisible>0</alwaysVisible>
        <texture>leaf.tga</texture>
        <position><x>1</x><y>2</y><z>3</z></position>
        <rotation><y>1.5707964</y></rotation>
        <startVelocityFor>3</startVelocityFor><startVelocityX>2</startVelocityX><startVelocityZ>-10</startVelocityZ>
        <scaleXStart>2</scaleXStart><scaleYStart>0.5</scaleYStart><scaleYEnd>1.5</scaleYEnd>
        <colorStart><r>255</r><g>0</g><b>0</b><a>255</a></colorStart>
        <colorEnd><r>0</r><g>0</g><b>255</b><a>0</a></colorEnd></Entity>)"));
    // The order of the children in the XML does not matter: y comes before x, and the missing z
    // reads as 0.
    EXPECT_EQ(original.GetGravity(), D3DXVECTOR3(1, -2, 0));
    EXPECT_FLOAT_EQ(original.GetScaleXGrowth(), 0.0f);  // no end: no growth
    // The y growth is end minus start: 1.5 − 0.5 = 1.
    EXPECT_FLOAT_EQ(original.GetScaleYGrowth(), 1.0f);
    EXPECT_EQ(original.GetPosition(), D3DXVECTOR3(1, 2, 3));  // the turn keeps the place
    // A rotation of 1.5707964 about y, a quarter turn, puts −sin = −1 in _13 of the frame.
    EXPECT_NEAR(original.GetFrame()._13, -1.0f, 1e-6f);        // x axis turned about y
    EXPECT_NE(original.GetBounds(), nullptr);

    TiXmlElement saved("Entity");
    original.Save(&saved);
    zuParticleEmitter copy;
    copy.Load(&saved);
    EXPECT_EQ(copy.GetPoolSize(), 30);
    EXPECT_FLOAT_EQ(copy.GetLifeTime(), 2.5f);
    EXPECT_FLOAT_EQ(copy.GetEmitRate(), 4.0f);
    EXPECT_TRUE(copy.IsAlignedToVelocity());
    EXPECT_TRUE(copy.IsUsingGravity());
    EXPECT_NE(copy.GetBounds(), nullptr);
    EXPECT_EQ(copy.GetPosition(), D3DXVECTOR3(1, 2, 3));
    // Not saved: back to the defaults.
    EXPECT_EQ(copy.GetGravity(), D3DXVECTOR3(0, -9.8f, 0));
    EXPECT_EQ(copy.GetRenderState().GetTextureCount(), 0);
    EXPECT_FLOAT_EQ(copy.GetFrame()._11, 1.0f);
    EXPECT_FLOAT_EQ(copy.GetStartVelocityFor(), 0.0f);
    EXPECT_FLOAT_EQ(copy.GetStartVelocityX(), 0.0f);
    EXPECT_FLOAT_EQ(copy.GetScaleXStart(), 1.0f);
    EXPECT_FLOAT_EQ(copy.GetScaleYStart(), 1.0f);
    EXPECT_FLOAT_EQ(copy.GetScaleYGrowth(), 0.0f);
    EXPECT_EQ(copy.GetColorStart(), D3DXCOLOR(1, 1, 1, 1));
    EXPECT_EQ(copy.GetColorEnd(), D3DXCOLOR(1, 1, 1, 1));
}

// With a life of 4, the release update plus two 1 s updates leave 2 s, so the particle is halfway
// through its life. Red at alpha 1 blending to blue at alpha 0 gives r = 0.5 and a = 0.5 at that
// point.
TEST_F(Emitters, ParticlesBlendTheirColourAndDrawAsCameraFacingQuads) {
    zuParticleEmitter emitter;
    emitter.SetGravity(0, 0, 0);
    emitter.SetLifeTime(4.0f);
    emitter.SetEmitRate(1.0f);
    emitter.SetScaleRange(1.0f, 2.0f, 0.5f, 0.0f);
    emitter.SetColors(D3DXCOLOR(1, 0, 0, 1), D3DXCOLOR(0, 0, 1, 0));
    emitter.SetPosition(5, 6, 7);
    emitter.Setup(4, true, nullptr, nullptr);
    emitter.Update(1.0f);  // released; then a quarter of its life passes
    emitter.Update(1.0f);
    const zuParticle& p = emitter.GetParticles()[0];
    EXPECT_FLOAT_EQ(p.remainingLife, 2.0f);
    EXPECT_FLOAT_EQ(p.scaleY, 2.0f);  // half its life: start 1 + growth 2 x 0.5
    EXPECT_FLOAT_EQ(p.color.r, 0.5f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);

    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    device->SetTransform(D3DTS_VIEW, &view);
    // With an identity view set, RecordDraws(true) captures the calls Render makes; both live
    // particles go out in a single draw call.
    device->RecordDraws(true);
    emitter.Render(0);
    ASSERT_EQ(device->RecordedDraws().size(), 1u);
    EXPECT_EQ(device->RecordedDraws()[0].primitives, 4u);  // two live particles, two triangles each
}

// The particle is released at the origin and moves 2 units along x in its first second. Moving the
// emitter to x = 100 does not carry it along, so half a second more at 2 units/s leaves it at x =
// 3.
TEST_F(Emitters, MovingTheEmitterLeavesParticlesInFlightOnTheirPaths) {
    zuParticleEmitter emitter;
    emitter.SetGravity(0, 0, 0);
    emitter.SetStartVelocityFor(2.0f);
    emitter.Setup(2, true, nullptr, nullptr);
    emitter.Update(1.0f);  // released at the origin and moved along x
    emitter.SetPosition(100, 0, 0);
    emitter.Update(0.5f);
    EXPECT_FLOAT_EQ(emitter.GetParticles()[0].position.x, 3.0f);
}

// ---- dust ---------------------------------------------------------------------

TEST(DustEmitterSpeed, FactorEvensOutTheGameSpeed) {
    // The factor for each speed setting: 0 stops the dust, 1 and 3 give 1, 2 gives 1.5 and 4 gives
    // 0.75.
    const struct {
        int speed;
        float factor;
    } cases[] = {{0, 0.0f}, {1, 1.0f}, {2, 1.5f}, {3, 1.0f}, {4, 0.75f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(DustEmitter::GetSpeedFactor(c.speed), c.factor) << c.speed;
}

// The dust has a 2 s particle life, a rate of 1, a pool of 3 and a 3 s span for the entity itself.
// After the first update the particle is halfway through its life: alpha 0.5 × 255 = 127.5 is
// truncated to 127 before being scaled back, and scaleX is 1.5 plus 5 times the half gone, which
// is 4.
TEST_F(Emitters, DustFadesWithTheLifeLeftAndDeletesItselfOnItsThirdSecond) {
    zuWorld world;
    DustEmitter* dust = new DustEmitter();
    dust->SetEmitRate(1.0f);
    dust->SetLifeTime(2.0f);
    dust->Setup(3, true, nullptr, nullptr);
    dust->SetLifeSpan(true, 3.0f);
    // AddEntity hands the dust to the world, which removes it once its span runs out; after the
    // third update the test asks only the world and never uses the pointer.
    ASSERT_TRUE(world.AddEntity(dust, true, true, false));
    const int id = dust->GetEntityID();

    dust->Update(1.0f);  // released with 2 s; its first second takes it to half its life
    ASSERT_EQ(dust->GetLiveCount(), 1);
    EXPECT_EQ(dust->GetParticles()[0].color.a, 127.0f / 255.0f);  // 127.5 truncated
    EXPECT_FLOAT_EQ(dust->GetParticles()[0].scaleX, 1.5f + 5.0f * 0.5f);
    dust->Update(1.0f);  // the first at exactly 0 stays once more, with alpha 0
    EXPECT_EQ(world.FindEntityByID(id), dust);
    EXPECT_EQ(dust->GetParticles()[0].remainingLife, 0.0f);
    EXPECT_EQ(dust->GetParticles()[0].color.a, 0.0f);
    EXPECT_EQ(dust->GetLiveCount(), 2);
    dust->Update(1.0f);  // the third second: gone
    EXPECT_EQ(world.FindEntityByID(id), nullptr);
    EXPECT_TRUE(world.GetEntities().empty());
}

// Each release turns the frame, so _11 already differs from the identity after Setup and changes
// again with the next release. The down variant is not saveable and defaults to a 1 s life.
TEST_F(Emitters, OmniDirectionalEmittersTurnTheirFrameAtEveryRelease) {
    OmniDirUpEmitter up;
    up.Setup(3, true, nullptr, nullptr);
    const D3DXMATRIX first = up.GetFrame();
    EXPECT_NE(first._11, 1.0f);  // Setup releases every record once
    up.Update(1.0f);
    EXPECT_NE(up.GetFrame()._11, first._11);
    EXPECT_EQ(up.GetClassName(), "OmniDirUpEmitter");
    OmniDirDnEmitter down;
    EXPECT_EQ(down.GetClassName(), "OmniDirDnEmitter");
    EXPECT_FALSE(down.IsSaveable());
    EXPECT_FLOAT_EQ(down.GetLifeTime(), 1.0f);
}

}  // namespace
