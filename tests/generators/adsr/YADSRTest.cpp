#include "generators/adsr/YADSR.h"

#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YGlobalRandom.h"
#include "generators/generator/YSignalGenerator.h"
#include "runtime/events/YEventListener.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double kRate = 48000.0;

/// An envelope at 48 kHz with its stages laid out.
struct Prepared
{
    Prepared()
    {
        adsr.sampleRate = kRate;
        adsr.Update();
    }
    void Apply(void (*change)(YADSRSettings&))
    {
        change(adsr.current);
        adsr.stored = adsr.current;
        adsr.Update();
    }
    YADSR adsr;
    YADSRVoice voice;
};

/// The straight line through (x0, y0) and (x1, y1) at x.
double Line(double x0, double y0, double x1, double y1, double x)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

/// The default layout's level at x (points (0, 0), (480, 1), (960, 0.5), (3360 - 1e-10, 0.5), (5760, 0)).
double DefaultCurve(double x)
{
    if (x <= 480.0)
        return Line(0, 0, 480, 1, x);
    if (x <= 960.0)
        return Line(480, 1, 960, 0.5, x);
    if (x < 3360.0 - 1e-10)
        return 0.5;
    if (x <= 5760.0)
        return Line(3360.0 - 1e-10, 0.5, 5760, 0, x);
    return 0.0;
}

/// The tremolo wave read from a table as a voice reads it: linear between neighbours, in floats.
double Wave(const float* table, double phase)
{
    const double u = phase * 8192.0;
    const int64_t whole = static_cast<int64_t>(std::trunc(u));
    const int32_t i = static_cast<int32_t>(whole & 8191);
    const float f = static_cast<float>(u - std::trunc(u));
    return table[i] + (table[i + 1] - table[i]) * f;
}

void FillSine(YSignalGenerator& generator)
{
    float* table = generator.EditTable();
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        table[i] = static_cast<float>(std::sin(2.0 * M_PI * i / YSignalGenerator::kTableSize));
    generator.SetGuardPoints(true);
}

TEST(YADSRTest, SyncLengthFitsLengthsToTheBeat)
{
    struct Case
    {
        int32_t mode;
        double tempo;
        double length;
        double expected;
    };
    const Case cases[] = {
        {0, 120, 0.3, 0.3},
        {1, 120, 0.3, 0.5},
        {3, 120, 0.3, 1.0 / 3.0},
        {5, 120, 0.3, 0.375},
        {3, 120, 0.1, 1.0 / 6.0},
        {2, 120, 0.6, 2.0 / 3.0},
        {1, 120, 0.5, 0.5},   // one beat stays one beat
        {1, 120, 0.05, 0.0625}, // the landing zone under "Straight"
        {7, 120, 0.05, 0.5},    // ... and under "1/4"
        {6, 120, 0.3, 0.5},
        {4, 120, 0.05, 1.0 / 12.0},
        {9, 120, 0.7, 1.0},     // modes beyond the table behave as "1/4"
        {1, 120, 0.0, 0.0},
        {5, 100, 0.3, 0.3},
        // Without a positive, finite tempo the length stays in seconds (and never loops).
        {1, 0, 0.3, 0.3},
        {3, -10, 0.3, 0.3},
        {5, 0, 0.3, 0.3},
        {1, INFINITY, 0.3, 0.3},
    };
    for (const Case& c : cases)
    {
        YADSR adsr;
        adsr.ADSRTempoSync = c.mode;
        adsr.tempo = c.tempo;
        EXPECT_NEAR(adsr.SyncLength(c.length), c.expected, 1e-12)
            << "mode " << c.mode << " tempo " << c.tempo << " length " << c.length;
    }
}

TEST(YADSRTest, StagesAreLaidOutOnTheSampleAxis)
{
    Prepared p;
    const YADSRStages& s = p.adsr.stages;
    EXPECT_DOUBLE_EQ(s.delayEnd, 0.0);
    EXPECT_DOUBLE_EQ(s.attackEnd, 480.0);
    EXPECT_DOUBLE_EQ(s.holdEnd, 480.0);
    EXPECT_DOUBLE_EQ(s.decayEnd, 960.0);
    EXPECT_DOUBLE_EQ(s.sustainEnd, 3360.0);
    EXPECT_DOUBLE_EQ(s.releaseEnd, 5760.0);
    EXPECT_DOUBLE_EQ(s.fadeOutStep, 1.0);
    EXPECT_FALSE(s.tremoloActive);
    ASSERT_EQ(p.adsr.workingEnvelope.PointCount(), 5);
    const double xs[] = {0, 480, 960, 3360 - 1e-10, 5760};
    const double ys[] = {0, 1, 0.5, 0.5, 0};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_DOUBLE_EQ(p.adsr.workingEnvelope.Point(i).x, xs[i]);
        EXPECT_DOUBLE_EQ(p.adsr.workingEnvelope.Point(i).y, ys[i]);
    }

    // A hold lasts at least a thousandth of the attack; delay and stage sync move every end.
    p.Apply([](YADSRSettings& s) {
        s.Hold = 0.001;
        s.Attack = 2.0;
    });
    EXPECT_DOUBLE_EQ(s.holdEnd - s.attackEnd, 96.0);
    p.adsr.ADSRTempoSync = 5; // "1/16" at 120 bpm: a grid of 0.125 s
    p.Apply([](YADSRSettings& s) {
        s.Hold = 0.0;
        s.Delay = 0.1;
        s.Attack = 0.3;
        s.Release = 0.3;
    });
    EXPECT_DOUBLE_EQ(s.delayEnd, 0.125 * kRate);
    EXPECT_DOUBLE_EQ(s.attackEnd, 0.5 * kRate);
    EXPECT_DOUBLE_EQ(s.decayEnd, 0.625 * kRate);
    EXPECT_DOUBLE_EQ(s.sustainEnd, 0.75 * kRate);
    EXPECT_DOUBLE_EQ(s.releaseEnd, 1.125 * kRate);
    // At 100 bpm the grid is 0.15 s; a tempo of 0 leaves every length in seconds.
    p.adsr.SetTempo(100.0);
    EXPECT_NEAR(s.attackEnd, (0.15 + 0.3) * kRate, 1e-6);
    p.adsr.SetTempo(0.0);
    EXPECT_NEAR(s.attackEnd, 0.4 * kRate, 1e-6);
    EXPECT_NEAR(s.sustainEnd, (0.4 + 0.01 + 0.05) * kRate, 1e-6);

    // Sustain 0 gets the release anchor; sustain and hold level 1 drop the decay-end point.
    p.adsr.ADSRTempoSync = 0;
    p.Apply([](YADSRSettings& s) {
        s = YADSRSettings();
        s.Sustain = 0.0;
    });
    EXPECT_EQ(p.adsr.workingEnvelope.PointCount(), 6);
    EXPECT_DOUBLE_EQ(p.adsr.stages.curve.Evaluate(3360.0), 0.5);
    p.Apply([](YADSRSettings& s) { s.Sustain = 1.0; });
    EXPECT_EQ(p.adsr.workingEnvelope.PointCount(), 4);
    EXPECT_DOUBLE_EQ(p.adsr.stages.curve.Evaluate(2000.0), 1.0);
}

TEST(YADSRTest, VoicesGiveTheCurveLevelsAtStageBoundaries)
{
    Prepared p;
    p.adsr.NoteOn(p.voice, 0);
    const double levels[] = {DefaultCurve(0), DefaultCurve(480), DefaultCurve(960), 0.5, 0.5};
    const double positions[] = {480, 960, 960, 960, 960};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(p.adsr.Process(p.voice, 480), levels[i], 1e-12) << "block " << i;
        EXPECT_DOUBLE_EQ(p.voice.position, positions[i]);
    }
    // Steps of 500 overshoot into the landing zone, never beyond it.
    YADSRVoice coarse;
    p.adsr.NoteOn(coarse, 0);
    for (double expected : {500.0, 1000.0, 1000.0})
    {
        p.adsr.Process(coarse, 500);
        EXPECT_DOUBLE_EQ(coarse.position, expected);
    }

    // A start 100 samples into a block of 64: silent until its offset has passed.
    YADSRVoice late;
    p.adsr.NoteOn(late, 100);
    EXPECT_EQ(p.adsr.Process(late, 64), 0.0);
    EXPECT_DOUBLE_EQ(late.position, -36.0);
    EXPECT_EQ(p.adsr.Process(late, 64), 0.0);
    EXPECT_DOUBLE_EQ(late.position, 28.0);
    EXPECT_NEAR(p.adsr.Process(late, 64), DefaultCurve(28), 1e-12);
    EXPECT_DOUBLE_EQ(late.position, 92.0);
}

TEST(YADSRTest, ReleasesStartFromTheLevelReached)
{
    struct Case
    {
        bool immediateRelease;
        double countdown;
    };
    for (const Case c : {Case{true, 0.0}, Case{false, 720.0}})
    {
        Prepared p;
        p.adsr.ImmediateRelease = c.immediateRelease;
        p.adsr.NoteOn(p.voice, 0);
        p.adsr.Process(p.voice, 240); // position 240, in the attack
        p.adsr.NoteOff(p.voice, 0, true);
        EXPECT_DOUBLE_EQ(p.voice.releaseCountdown, c.countdown);
        double level = p.adsr.Process(p.voice, 480);
        EXPECT_NEAR(level, DefaultCurve(240), 1e-12);
        if (!c.immediateRelease)
        {
            // The decay plays on to its end: 240 samples of countdown are left at position 720.
            EXPECT_FALSE(p.voice.releasing);
            level = p.adsr.Process(p.voice, 480);
            EXPECT_NEAR(level, DefaultCurve(720), 1e-12);
        }
        ASSERT_TRUE(p.voice.releasing);
        EXPECT_DOUBLE_EQ(p.voice.position, 3360.0);
        const double gain = level / DefaultCurve(3360);
        EXPECT_NEAR(p.voice.releaseGain, gain, 1e-12);
        for (double x = 3360; x <= 5760 + 480; x += 480)
            EXPECT_NEAR(p.adsr.Process(p.voice, 480), gain * DefaultCurve(x), 1e-9) << x;
        // Past its end a note-off marks the voice finished; a second one changes nothing.
        YADSRVoice ended = p.voice;
        ended.releasing = false;
        ended.released = false;
        p.adsr.NoteOff(ended, 0, true);
        EXPECT_TRUE(ended.finished);
        p.adsr.NoteOff(ended, 0, true);
        EXPECT_DOUBLE_EQ(ended.releaseCountdown, p.voice.releaseCountdown);
    }

    // Sustain 0: the release scales the anchor level 0.5, so a release from 0.2 has gain 0.4.
    Prepared p;
    p.Apply([](YADSRSettings& s) { s.Sustain = 0.0; });
    p.adsr.NoteOn(p.voice, 0);
    p.adsr.Process(p.voice, 864); // decay from 1 at 480 to 0 at 960: level 0.2 at 864
    p.adsr.NoteOff(p.voice, 0, true);
    EXPECT_NEAR(p.adsr.Process(p.voice, 1), 0.2, 1e-12);
    EXPECT_NEAR(p.voice.releaseGain, 0.4, 1e-12);

    // A new note during the release continues from the level it has (straight attack).
    Prepared q;
    q.adsr.NoteOn(q.voice, 0);
    q.adsr.Process(q.voice, 2000);
    q.adsr.NoteOff(q.voice, 0, true);
    q.adsr.Process(q.voice, 480);
    q.adsr.Process(q.voice, 960); // release from 3360: 0.5 x (1 - 960 / 2400) = 0.3 now
    const double now = q.voice.releaseGain * DefaultCurve(q.voice.position);
    q.adsr.NoteOn(q.voice, 0);
    EXPECT_NEAR(q.voice.position, now * 480.0, 1e-9);
    EXPECT_NEAR(q.adsr.Process(q.voice, 0), now, 1e-9);
    // With a delay the voice always restarts at the offset.
    q.Apply([](YADSRSettings& s) { s.Delay = 0.01; });
    q.adsr.NoteOn(q.voice, 0);
    q.adsr.Process(q.voice, 1000);
    q.adsr.NoteOn(q.voice, 7);
    EXPECT_DOUBLE_EQ(q.voice.position, -7.0);
}

TEST(YADSRTest, TremoloRunsOnTheSustainAndFollowsTheTempo)
{
    Prepared p;
    FillSine(p.adsr.TremoloShape());
    const float* table = p.adsr.TremoloShape().Table();
    p.adsr.TempoSync = 15; // "1/4": four cycles per whole note
    p.Apply([](YADSRSettings& s) { s.Tremolo = 0.2; });
    const double step = 4.0 * 120.0 / (240.0 * kRate);
    EXPECT_DOUBLE_EQ(p.adsr.stages.tremoloStep, step);
    EXPECT_DOUBLE_EQ(p.adsr.stages.tremoloStep, 1.0 / 24000.0);
    EXPECT_DOUBLE_EQ(p.adsr.stages.fadeInStep, 1.0);

    p.adsr.NoteOn(p.voice, 0);
    EXPECT_DOUBLE_EQ(p.voice.tremoloFade, 1.0); // no fade-in: full depth from the start
    // Attack and decay carry no tremolo.
    EXPECT_NEAR(p.adsr.Process(p.voice, 480), 0.0, 1e-12);
    EXPECT_NEAR(p.adsr.Process(p.voice, 480), 1.0, 1e-12);
    for (int32_t block = 0; block < 60; ++block)
    {
        const double phase = block * 480.0 * step;
        EXPECT_NEAR(p.adsr.Process(p.voice, 480), 0.5 - 0.2 * Wave(table, phase), 1e-7) << block;
    }

    // The free rate: 10^TremoloRate Hz, a fade-in over TremoloFadeIn, the depth scaled by sustain.
    p.adsr.TempoSync = 0;
    p.adsr.TremoloBySustain = true;
    p.adsr.TremoloInDecayStage = true;
    p.Apply([](YADSRSettings& s) {
        s.TremoloRate = std::log10(8.0);
        s.TremoloFadeIn = 0.1;
    });
    EXPECT_NEAR(p.adsr.stages.tremoloStep, 8.0 / kRate, 1e-15);
    EXPECT_DOUBLE_EQ(p.adsr.stages.tremoloDepth, 0.1);
    EXPECT_DOUBLE_EQ(p.adsr.stages.fadeInStep, 1.0 / 4800.0);
    YADSRVoice v;
    p.adsr.NoteOn(v, 0);
    EXPECT_EQ(v.tremoloFade, 0.0);
    EXPECT_NEAR(p.adsr.Process(v, 240), 0.0, 1e-12); // lands in the attack: no tremolo
    EXPECT_EQ(v.tremoloPhase, 0.0);
    // This block lands on the hold end, so the tremolo starts (at fade 0) and fades in.
    EXPECT_NEAR(p.adsr.Process(v, 240), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(v.tremoloFade, 240.0 / 4800.0);
    EXPECT_DOUBLE_EQ(v.tremoloPhase, 240.0 * 8.0 / kRate);
    for (int32_t block = 0; block < 2; ++block)
    {
        const double phase = v.tremoloPhase;
        const double fade = v.tremoloFade;
        const double x = v.position;
        EXPECT_NEAR(p.adsr.Process(v, 240), Line(480, 1, 960, 0.5, x) - 0.1 * fade * Wave(table, phase), 1e-7);
    }

    // A negative tempo falls back to the free rate; random phases fade in over at least 20 ms.
    p.adsr.TempoSync = 15;
    p.adsr.SetTempo(-1.0);
    EXPECT_NEAR(p.adsr.stages.tremoloStep, 8.0 / kRate, 1e-15);
    p.adsr.TremoloRandomPhase = true;
    p.Apply([](YADSRSettings& s) { s.TremoloFadeIn = 0.0; });
    EXPECT_DOUBLE_EQ(p.adsr.stages.fadeInStep, 1.0 / (0.02 * kRate));

    // A depth of exactly 0.00001 is no tremolo: every rate neutral.
    p.Apply([](YADSRSettings& s) { s.Tremolo = 0.00001; });
    EXPECT_FALSE(p.adsr.stages.tremoloActive);
    EXPECT_EQ(p.adsr.stages.fadeInStep, 1.0);
    EXPECT_EQ(p.adsr.stages.tremoloStep, 0.0);
    EXPECT_EQ(p.adsr.stages.tremoloDepth, 0.0);
}

TEST(YADSRTest, RandomPhaseAndRandomizeDrawFromTheLibraryGenerator)
{
    // A state whose next draw is 2^32 - 1 gives phase 0; another gives draw x 2^-32 (rounded).
    Prepared p;
    p.adsr.TremoloRandomPhase = true;
    p.Apply([](YADSRSettings& s) { s.Tremolo = 0.5; });
    const uint64_t seed = 0x123456789ABCull;
    YGlobalRandom::SetState(seed);
    const uint32_t draw = static_cast<uint32_t>(YGlobalRandom::Advance(seed) >> 16);
    YGlobalRandom::SetState(seed);
    p.adsr.NoteOn(p.voice, 0);
    EXPECT_DOUBLE_EQ(p.voice.tremoloPhase, draw * 2.3283064370807974e-10);
    EXPECT_LT(p.voice.tremoloPhase, 1.0);

    for (int32_t wanted : {0, 1})
    {
        uint64_t state = 1;
        while (((YGlobalRandom::Advance(state) >> 16) % 3 == 0) != (wanted == 0))
            ++state;
        YADSR adsr;
        adsr.stored.Tremolo = adsr.current.Tremolo = 0.3;
        adsr.stages.tremoloActive = true;
        YGlobalRandom::SetState(state);
        adsr.Randomize();
        EXPECT_EQ(adsr.current.Tremolo, wanted == 0 ? 0.3 : 0.0);
        EXPECT_EQ(adsr.stored.Tremolo, wanted == 0 ? 0.3 : 0.0);
        EXPECT_EQ(adsr.stages.tremoloActive, wanted == 0);
    }
}

TEST(YADSRTest, StoreWritesOnlyWhatDiffersAndLoadsSafely)
{
    YXMLNode fresh(nullptr, YString("ADSR"));
    YADSR untouched;
    untouched.Store(YStoreContext{YStoreContext::kSave, &fresh});
    EXPECT_EQ(fresh.GetAttributeCount(), 0);
    // The one element left is the tremolo generator's, holding what a default generator writes.
    ASSERT_EQ(fresh.GetChildCount(), 1);
    YXMLNode* tremolo = fresh.FindSubItem(YString("TremoloShape").Ref());
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(tremolo->GetAttributeCount(), 1);
    EXPECT_TRUE(tremolo->HasAttribute(YXMLAttributeKey::FromLiteral("STEPPRESET")));
    EXPECT_EQ(tremolo->GetChildCount(), 0);

    YADSR a;
    a.sampleRate = kRate;
    a.stored.Attack = 0.2;
    a.stored.Sustain = 0.3;
    a.stored.Tremolo = 0.4;
    a.ImmediateRelease = false;
    a.TremoloInReleaseStage = true;
    a.TempoSync = 16;
    a.ADSRTempoSync = 3;
    YXMLNode node(nullptr, YString("ADSR"));
    a.Store(YStoreContext{YStoreContext::kSave, &node});
    ASSERT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("ImmediateRelease")));
    EXPECT_EQ(node.GetAttribute().GetInt(), 0);
    ASSERT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("TempoSync")));
    EXPECT_TRUE(node.GetAttribute().GetString() == YString("1/4 T"));

    YADSR b;
    b.sampleRate = kRate;
    b.Store(YStoreContext{0, &node});
    EXPECT_DOUBLE_EQ(b.current.Attack, 0.2);
    EXPECT_DOUBLE_EQ(b.current.Sustain, 0.3);
    EXPECT_DOUBLE_EQ(b.current.Tremolo, 0.4);
    EXPECT_FALSE(b.ImmediateRelease);
    EXPECT_TRUE(b.TremoloInReleaseStage);
    EXPECT_EQ(b.TempoSync, 16);
    EXPECT_EQ(b.ADSRTempoSync, 3);
    EXPECT_TRUE(b.needsUpdate);
    EXPECT_TRUE(b.stages.tremoloActive); // laid out at once
    EXPECT_EQ(b.current.Release, b.stored.Release);

    // Names load without regard to case; unknown names, damaged numbers and out-of-range values fall
    // back safely.
    YXMLNode damaged(nullptr, YString("ADSR"));
    damaged.SetAttribute(YXMLAttributeKey::FromLiteral("TempoSync"), YVariant(YString("1/4 t")));
    damaged.SetAttribute(YXMLAttributeKey::FromLiteral("ADSRTempoSync"), YVariant(YString("Sometimes")));
    damaged.SetAttribute(YXMLAttributeKey::FromLiteral("Attack"), YVariant(std::nan("")));
    damaged.SetAttribute(YXMLAttributeKey::FromLiteral("Release"), YVariant(-3.0));
    damaged.SetAttribute(YXMLAttributeKey::FromLiteral("Sustain"), YVariant(INFINITY));
    YADSR c;
    c.sampleRate = kRate;
    c.Store(YStoreContext{0, &damaged});
    EXPECT_EQ(c.TempoSync, 16);
    EXPECT_EQ(c.ADSRTempoSync, 0);
    EXPECT_DOUBLE_EQ(c.current.Attack, 0.01);
    EXPECT_DOUBLE_EQ(c.current.Release, 0.0);
    EXPECT_DOUBLE_EQ(c.current.Sustain, 0.5);
    EXPECT_TRUE(c.ImmediateRelease);
    EXPECT_EQ(damaged.GetChildCount(), 0); // the empty "TremoloShape" element went again

    // Drawn shapes: their envelopes are stored, the stage keys are not, and loading leaves them alone.
    YADSR d;
    d.CustomShape = true;
    d.stored.Decay = 0.7;
    YXMLNode custom(nullptr, YString("ADSR"));
    d.Store(YStoreContext{YStoreContext::kSave, &custom});
    EXPECT_TRUE(custom.HasAttribute(YXMLAttributeKey::FromLiteral("CustomShape")));
    EXPECT_FALSE(custom.HasAttribute(YXMLAttributeKey::FromLiteral("Decay")));
    EXPECT_TRUE(custom.HasSubItem(YString("EnvelopeAttack").Ref()));
    EXPECT_TRUE(custom.HasSubItem(YString("EnvelopeRelease").Ref()));
    YADSR e;
    e.sampleRate = kRate;
    e.stored.Decay = 0.9;
    e.Store(YStoreContext{0, &custom});
    EXPECT_TRUE(e.CustomShape);
    EXPECT_DOUBLE_EQ(e.current.Decay, 0.9);
    EXPECT_EQ(e.attackEnvelope.PointCount(), 3);
}

TEST(YADSRTest, DrawnShapesSpanTheAttackAndTheRelease)
{
    Prepared p;
    p.adsr.CustomShape = true;
    p.Apply([](YADSRSettings& s) { s.Attack = 0.02; });
    const YADSRStages& s = p.adsr.stages;
    EXPECT_DOUBLE_EQ(s.attackEnd, 960.0);
    EXPECT_DOUBLE_EQ(s.sustainEnd, 960.0 + 2400.0);
    EXPECT_DOUBLE_EQ(s.releaseEnd, 960.0 + 2400.0 + 2400.0);
    YEnvelopeCurve& curve = p.adsr.stages.curve;
    // Attack shape (0, 0), (0.5, 1), (1, 0.5) over 960 samples; the release (1 -> 0) scaled to start
    // from the attack's last level 0.5.
    EXPECT_NEAR(curve.Evaluate(480.0), 1.0, 1e-12);
    EXPECT_NEAR(curve.Evaluate(240.0), 0.5, 1e-12);
    EXPECT_NEAR(curve.Evaluate(960.0), 0.5, 1e-12);
    EXPECT_NEAR(curve.Evaluate(3360.0 + 1200.0), 0.25, 1e-9);
    EXPECT_NEAR(curve.Evaluate(5760.0), 0.0, 1e-12);
}

TEST(YADSRTest, AudioSideNeverAllocatesNorWaits)
{
    Prepared p;
    FillSine(p.adsr.TremoloShape());
    p.adsr.ADSRTempoSync = 1;
    p.adsr.TremoloInReleaseStage = true;
    p.Apply([](YADSRSettings& s) {
        s.Tremolo = 0.3;
        s.Delay = 0.01;
        s.Hold = 0.02;
        s.Sustain = 0.0;
        s.AttackShape = 0.4;
    });
    YCriticalSection lock;
    p.adsr.SetLock(&lock);
    {
        YAllocationCounter counter;
        double tempo = 120.0;
        for (int32_t block = 0; block < 400; ++block)
        {
            if (block % 50 == 0)
                p.adsr.NoteOn(p.voice, block % 7);
            if (block % 50 == 30)
                p.adsr.NoteOff(p.voice, 3, true);
            tempo += 0.25;
            p.adsr.SetTempo(tempo);
            ASSERT_TRUE(p.adsr.TryUpdate());
            const double level = p.adsr.Process(p.voice, 256);
            ASSERT_TRUE(std::isfinite(level));
        }
        EXPECT_EQ(counter.HeapCalls(), 0);
    }

    // While another thread holds the lock the audio side keeps the previous layout.
    const double attackEnd = p.adsr.stages.attackEnd;
    YLockHolder holder(lock);
    p.adsr.current.Attack = 3.0;
    EXPECT_FALSE(p.adsr.TryUpdate());
    p.adsr.SetTempo(60.0);
    EXPECT_TRUE(p.adsr.needsUpdate);
    EXPECT_DOUBLE_EQ(p.adsr.stages.attackEnd, attackEnd);
    holder.Release();
    EXPECT_TRUE(p.adsr.TryUpdate());
    EXPECT_DOUBLE_EQ(p.adsr.stages.attackEnd - p.adsr.stages.delayEnd, 4.0 * kRate);
}

/// A lock that counts its holds (it never refuses).
class YCountingLock final : public YLock
{
public:
    bool Lock(bool, int32_t mode, bool) override
    {
        ++(mode == kShared ? shared : exclusive);
        return true;
    }
    void Unlock(int32_t) override {}

    int32_t shared = 0;
    int32_t exclusive = 0;
};

TEST(YADSRTest, TheTremoloShapeRendersUnderTheOwnersLock)
{
    // A stored tremolo shape with a drawn curve: its load renders the cycle and builds the curve.
    YSignalGenerator shape;
    shape.EditedBlock.Shape = 2.0;
    shape.EditedBlock.EnvelopeDepth = 0.5;
    YXMLNode node(nullptr, YString("ADSR"));
    YXMLNode* tremolo = node.GetOrAddSubItem(YString("TremoloShape"));
    shape.Store(YStoreContext{YStoreContext::kSave, tremolo});

    YCountingLock owner;
    YADSR adsr;
    adsr.sampleRate = kRate;
    adsr.SetLock(&owner);
    YSignalGenerator& g = adsr.TremoloShape();
    EXPECT_EQ(g.GetLock(), &owner);
    for (const YEnvelope* envelope : {&g.Envelope, &g.Transform, &g.AmplitudeTransform})
        EXPECT_EQ(envelope->GetLock(), &owner);
    adsr.Store(YStoreContext{0, &node});
    EXPECT_EQ(g.ActiveBlock.Shape, 2.0);
    EXPECT_EQ(g.GetLock(), &owner);
    // An editor's re-render of the tremolo table.
    owner.exclusive = 0;
    owner.shared = 0;
    g.Update();
    EXPECT_GT(owner.exclusive, 0) << "the render";
    EXPECT_GT(owner.shared, 0) << "the drawn curve's build";

    // While the owner's lock is held elsewhere, the audio side's render of the tremolo waits for
    // the next try and the table stays as it was.
    YCriticalSection held;
    adsr.SetLock(&held);
    const float before = g.Table()[1000];
    g.EditedBlock.Shape = 0.0;
    g.ApplyPendingSettings();
    g.MarkChanged(true);
    {
        YLockHolder holder(held);
        EXPECT_FALSE(g.TryUpdate());
        EXPECT_EQ(g.Table()[1000], before);
    }
    EXPECT_TRUE(g.TryUpdate());
    EXPECT_NE(g.Table()[1000], before);

    // Without an owner's lock the generator renders under its own again.
    adsr.SetLock(nullptr);
    EXPECT_NE(g.GetLock(), nullptr);
    EXPECT_NE(g.GetLock(), &held);
    EXPECT_EQ(g.Envelope.GetLock(), g.GetLock());
    EXPECT_TRUE(g.TryUpdate());
}

TEST(YADSRTest, OneStepFollowsTheAdvanceRules)
{
    // The start delay: the level is 0, the position moves by the step, a pending release waits.
    Prepared p;
    YADSRVoice delayed;
    p.adsr.NoteOn(delayed, 0);
    delayed.position = -0.5;
    delayed.released = true;
    delayed.releaseCountdown = 10.0;
    EXPECT_EQ(p.adsr.Process(delayed, 0.2), 0.0);
    EXPECT_DOUBLE_EQ(delayed.position, -0.3);
    EXPECT_DOUBLE_EQ(delayed.releaseCountdown, 10.0);

    // A step of 0 reads the level where the voice is and moves nothing; the countdown test still
    // runs, and only a countdown already below 0 starts the release.
    YADSRVoice held;
    p.adsr.NoteOn(held, 0);
    p.adsr.Process(held, 700.0);
    held.released = true;
    held.releaseCountdown = 5.0;
    EXPECT_NEAR(p.adsr.Process(held, 0.0), DefaultCurve(700.0), 1e-12);
    EXPECT_DOUBLE_EQ(held.position, 700.0);
    EXPECT_DOUBLE_EQ(held.releaseCountdown, 5.0);
    EXPECT_FALSE(held.releasing);
    held.releaseCountdown = -1.0;
    EXPECT_NEAR(p.adsr.Process(held, 0.0), DefaultCurve(700.0), 1e-12);
    ASSERT_TRUE(held.releasing);
    EXPECT_DOUBLE_EQ(held.position, p.adsr.stages.sustainEnd);
    EXPECT_NEAR(held.releaseGain, DefaultCurve(700.0) / DefaultCurve(3360.0), 1e-12);

    // A release whose curve level at its start is 1e-5 or less keeps the release part as it is.
    YADSRVoice flat;
    p.adsr.NoteOn(flat, 0);
    p.adsr.Process(flat, 240.0);
    flat.stages.sustainEnd = 0.0; // the curve is 0 there
    flat.released = true;
    flat.releaseCountdown = -1.0;
    EXPECT_NEAR(p.adsr.Process(flat, 0.0), DefaultCurve(240.0), 1e-12);
    ASSERT_TRUE(flat.releasing);
    EXPECT_DOUBLE_EQ(flat.position, 0.0);
    EXPECT_EQ(flat.releaseGain, 1.0);

    // Without a tremolo the level is never clamped; with one subtracted it is held at 0.
    Prepared t;
    FillSine(t.adsr.TremoloShape());
    t.Apply([](YADSRSettings& s) { s.Tremolo = 0.2; });
    t.adsr.NoteOn(t.voice, 0);
    t.adsr.Process(t.voice, 2000.0);
    t.adsr.NoteOff(t.voice, 0, true);
    t.adsr.Process(t.voice, 1.0);
    ASSERT_TRUE(t.voice.releasing);
    t.voice.releaseGain = -1.0;
    const double x = t.voice.position;
    EXPECT_NEAR(t.adsr.Process(t.voice, 1.0), -DefaultCurve(x), 1e-12);
    t.adsr.TremoloInReleaseStage = true;
    EXPECT_EQ(t.adsr.Process(t.voice, 1.0), 0.0);
}

TEST(YADSRTest, TheTremoloReadsTheGuardValueAtTheEndOfItsTable)
{
    Prepared p;
    YSignalGenerator& shape = p.adsr.TremoloShape();
    FillSine(shape);
    p.Apply([](YADSRSettings& s) { s.Tremolo = 0.2; });
    shape.EditTable()[YSignalGenerator::kTableSize] = 1.0f; // a guard value unlike the first point
    p.adsr.NoteOn(p.voice, 0);
    p.adsr.Process(p.voice, 2000.0); // into the sustain
    // Halfway between the last point and the guard value, in single precision.
    p.voice.tremoloPhase = 8191.5 / 8192.0;
    p.voice.tremoloFade = 1.0;
    const float last = shape.Table()[8191];
    const float w = last + (1.0f - last) * 0.5f;
    EXPECT_NEAR(p.adsr.Process(p.voice, 0.0), 0.5 - 0.2 * w, 1e-12);
    // A phase of whole cycles reads the first point again.
    p.voice.tremoloPhase = 3.0;
    EXPECT_NEAR(p.adsr.Process(p.voice, 0.0), 0.5 - 0.2 * shape.Table()[0], 1e-12);
}

/// Counts nothing itself: its connection makes the envelope post its tempo notice.
struct TempoListener : YEventListener
{
    void OnTempo(const YADSREventArgs&) {}
};

TEST(YADSRTest, ATempoChangeMovesOnlyWhatFollowsTheTempo)
{
    Prepared p;
    p.adsr.ADSRTempoSync = 1; // "Straight"
    p.Apply([](YADSRSettings& s) { s.Attack = 0.3; });
    EXPECT_DOUBLE_EQ(p.adsr.stages.attackEnd, 0.5 * kRate); // one beat at 120 bpm
    TempoListener listener;
    YEvent<YADSREventArgs>& notice = p.adsr.ChangeEvent(YADSR::kTempoEvent);
    notice.AddListener(&listener, &TempoListener::OnTempo);

    // Less than 1e-10 away: no new layout, no notice.
    p.adsr.SetTempo(120.00000000001);
    EXPECT_EQ(notice.GetPendingCount(), 0);
    EXPECT_DOUBLE_EQ(p.adsr.stages.attackEnd, 0.5 * kRate);
    // 90 bpm: the beat of 2/3 s halves twice below 0.3 s and doubles back once, to 1/3 s.
    p.adsr.SetTempo(90.0);
    EXPECT_NEAR(p.adsr.stages.attackEnd, kRate / 3.0, 1e-9);
    EXPECT_EQ(notice.GetPendingCount(), 1);

    // Without stage sync the layout stays in seconds, and the notice still goes out.
    Prepared q;
    q.Apply([](YADSRSettings& s) { s.Attack = 0.3; });
    YEvent<YADSREventArgs>& plain = q.adsr.ChangeEvent(YADSR::kTempoEvent);
    plain.AddListener(&listener, &TempoListener::OnTempo);
    q.adsr.SetTempo(121.0);
    EXPECT_DOUBLE_EQ(q.adsr.stages.attackEnd, 0.3 * kRate);
    EXPECT_EQ(plain.GetPendingCount(), 1);
}

} // namespace
