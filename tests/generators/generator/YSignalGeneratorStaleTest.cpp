/*
 * Checks that UpdateIfStale renders a generator again when something its render reads has changed,
 * and otherwise leaves the table alone. The main test walks a list of changes, applies each one to
 * a generator that has already rendered and to a fresh one, and wants both tables equal bit for
 * bit. Other tests cover the notices sent to the GUI, a table written from outside and settings
 * copied from another generator. The first render has to come before the change, since staleness
 * is judged against it.
 */
#include "generators/generator/YSignalGenerator.h"

#include "generators/audio/YAudioBuffer.h"
#include "runtime/events/YEventListener.h"
#include "runtime/events/YEventQueue.h"
#include "tests/generators/detail/YGeneratorProbes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

/// A generator whose render reads every stage: the drawn shape, the steps, the shape harmonics,
/// both transforms; the harmonics ready for the "Harmonics" mode.
void MakeRich(YSignalGenerator& g)
{
    g.Seed = 1234;
    YGeneratorShapeBlock& b = g.EditedBlock;
    b.Shape = 3.5;
    b.EnvelopeDepth = 0.5;
    b.StepDepth = 0.25;
    b.HarmonicLevels[1] = 0.3;
    b.Phase = 0.1;
    g.TransformEnable = true;
    g.AmplitudeTransformEnable = true;
    for (int32_t k = 0; k < 6; ++k)
    {
        g.EditedHarmonics.Magnitudes[k] = 1.0f / static_cast<float>(k + 1);
        g.EditedHarmonics.Phases[k] = 0.1f * static_cast<float>(k);
    }
    // Makes the edited values active. The changes below write straight to the active blocks, so
    // this has to run before them or it would overwrite what they set.
    g.ApplyPendingSettings();
}

/// Moves the value of the point inside a curve as an editor does: the points under the lent lock,
/// then the version moved on.
void MovePoint(YEnvelope& envelope, int32_t index, double y)
{
    envelope.Point(index).y = y;
    envelope.RefreshPointCache();
    envelope.BumpVersion();
}

/// A square cycle of the given height as the custom sample.
void SetSquareSample(YSignalGenerator& g, float height)
{
    YAudioBuffer sample;
    sample.Create(1, 48000.0, YSignalGenerator::kTableSize, false);
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        sample.Channel(0)[i] = i < 4096 ? height : -height;
    g.SetCustomSample(sample);
}

struct YStaleCase
{
    const char* name;
    // Runs on two generators in different states, one rendered and one not, so it may depend on
    // nothing but the generator it is given.
    std::function<void(YSignalGenerator&)> change;
    /// Whether the render leaves settings that a later call finds unchanged.
    bool settles = true;
};

// Each change has to move the table away from the one MakeRich gives, because the test checks that
// too. The sample cases therefore also set a depth, which mixes the sample into the cycle.
const YStaleCase kChanges[] = {
    {"an active value", [](YSignalGenerator& g) { g.ActiveBlock.Skew = 0.4; }},
    {"an active step value", [](YSignalGenerator& g) { g.ActiveBlock.Items[1] = 0.5; }},
    {"a step type", [](YSignalGenerator& g) { g.StepTypes[0] = 3; }},
    {"the step count", [](YSignalGenerator& g) { g.StepItemCount = 5; }},
    {"the mode", [](YSignalGenerator& g) { g.Mode = YSignalGenerator::kModeHarmonics; }},
    {"normalising", [](YSignalGenerator& g) { g.Normalize = false; }},
    {"inverting", [](YSignalGenerator& g) { g.Invert = true; }},
    {"the guard points", [](YSignalGenerator& g) { g.Interpolate10 = false; }},
    {"the fundamental", [](YSignalGenerator& g) { g.Fundamental = 0.5; }},
    {"the drawn shape", [](YSignalGenerator& g) { MovePoint(g.Envelope, 1, 0.25); }},
    {"the time transform",
     [](YSignalGenerator& g) {
         // No version is bumped by hand here, unlike in MovePoint, so the case passes only if the
         // curve's own editing calls make the change visible.
         g.Transform.InsertPoint(1, YEnvelopePoint(0.5, 0.8));
         g.Transform.Normalize();
     }},
    {"the amplitude transform", [](YSignalGenerator& g) { MovePoint(g.AmplitudeTransform, 1, 0.5); }},
    {"a transform switched off", [](YSignalGenerator& g) { g.TransformEnable = false; }},
    {"a curve without a version, which every build reads anew",
     [](YSignalGenerator& g) {
         g.Envelope.Point(1).y = 0.25;
         g.Envelope.RefreshPointCache();
         // With version 0 there is nothing to compare, so the curve never counts as unchanged and
         // a second UpdateIfStale renders again; settles is false for that reason.
         g.Envelope.SetVersion(0);
     },
     false},
    {"a custom sample",
     [](YSignalGenerator& g) {
         SetSquareSample(g, 0.5f);
         g.ActiveBlock.CustomSampleDepth = 0.5;
     }},
    {"another custom sample alone",
     [](YSignalGenerator& g) {
         SetSquareSample(g, 0.5f);
         g.ActiveBlock.CustomSampleDepth = 0.5;
         // Renders the first sample and the depth, so that only the content of the second sample
         // is left to be noticed.
         g.Update();
         SetSquareSample(g, 0.25f);
     }},
    {"the harmonics",
     [](YSignalGenerator& g) {
         g.Mode = YSignalGenerator::kModeHarmonics;
         g.ActiveHarmonics.Magnitudes[3] = 0.9f;
     }},
    {"a harmonics count",
     [](YSignalGenerator& g) {
         g.Mode = YSignalGenerator::kModeHarmonics;
         g.Count = 3;
     }},
    {"a regeneration asked by a preset alone",
     [](YSignalGenerator& g) {
         g.Mode = YSignalGenerator::kModeHarmonics;
         g.Update();
         // The settings were rendered just before and stay as they are; only the pending request
         // makes the generator stale.
         g.OnPresetChanged();
     }},
    {"edited harmonics made active",
     [](YSignalGenerator& g) {
         g.Mode = YSignalGenerator::kModeHarmonics;
         g.Update();
         g.EditedHarmonics.Magnitudes[7] = 0.7f;
         g.ApplyPendingSettings();
     }},
};

TEST(YSignalGeneratorStale, AnUnchangedGeneratorIsNotRenderedAgain)
{
    YSignalGenerator generator;
    MakeRich(generator);
    generator.Update();
    YGeneratorNotices counter;
    generator.GuiUpdateEvent().AddListener(&counter, &YGeneratorNotices::OnUpdate);
    // Delivers what the first render may have queued, so that the count starts from zero with
    // nothing outstanding.
    YEventQueue::GetGlobal().Run();
    counter.notices = 0;
    const std::vector<float> before = TableOf(generator);

    // The writers of a set-up write the values the settings already hold.
    generator.ActiveBlock.Shape = 3.5;
    EXPECT_FALSE(generator.UpdateIfStale());
    EXPECT_FALSE(generator.UpdateIfStale());
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.notices, 0) << "a skipped render tells the GUI nothing";
    EXPECT_EQ(TableOf(generator), before);

    // No value differs, yet the flag alone forces a render. It gives the same table, clears the
    // flag and sends exactly one notice.
    generator.MarkChanged(false);
    EXPECT_TRUE(generator.UpdateIfStale()) << "a changed generator renders";
    EXPECT_EQ(generator.GetChangedFlag(), 0);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.notices, 1);
    EXPECT_EQ(TableOf(generator), before);
    EXPECT_FALSE(generator.UpdateIfStale());
}

TEST(YSignalGeneratorStale, EveryChangeARenderReadsRendersAgainAsAFreshRenderWould)
{
    for (const YStaleCase& c : kChanges)
    {
        SCOPED_TRACE(c.name);
        auto generator = std::make_unique<YSignalGenerator>();
        MakeRich(*generator);
        generator->Update();
        const std::vector<float> before = TableOf(*generator);
        c.change(*generator);
        EXPECT_TRUE(generator->UpdateIfStale());

        auto fresh = std::make_unique<YSignalGenerator>();
        MakeRich(*fresh);
        c.change(*fresh);
        fresh->Update();
        const std::vector<float> expected = TableOf(*fresh);
        // Guards against a change without effect, for which the comparison below would pass and
        // prove nothing.
        EXPECT_NE(expected, before) << "the change moves the table";
        EXPECT_EQ(TableOf(*generator), expected) << "bit for bit";
        EXPECT_EQ(generator->UpdateIfStale(), !c.settles) << "once rendered, the same settings render nothing";
    }
}

TEST(YSignalGeneratorStale, AWrittenTableIsRenderedAgain)
{
    YSignalGenerator generator;
    generator.Update();
    const std::vector<float> rendered = TableOf(generator);
    // No setting changes here, only the table itself, and the render has to put the computed value
    // back at index 100.
    generator.EditTable()[100] = 0.75f;
    generator.SetGuardPoints(true);
    EXPECT_TRUE(generator.UpdateIfStale());
    EXPECT_EQ(TableOf(generator), rendered);
}

TEST(YSignalGeneratorStale, ALoadedShapeIsTheFreshRenderOfTheLoad)
{
    // A load renders by itself; a set-up after it has nothing to render.
    YSignalGenerator source;
    MakeRich(source);
    MovePoint(source.Envelope, 2, -0.4);
    source.Update();
    YSignalGenerator loaded;
    // Renders the defaults first, so that the copied settings, and not a missing first render, are
    // what makes this generator stale.
    loaded.Update();
    loaded.ActiveBlock = source.ActiveBlock;
    loaded.EditedBlock = source.EditedBlock;
    loaded.Envelope = source.Envelope;
    loaded.TransformEnable = source.TransformEnable;
    loaded.AmplitudeTransformEnable = source.AmplitudeTransformEnable;
    loaded.Transform = source.Transform;
    loaded.AmplitudeTransform = source.AmplitudeTransform;
    EXPECT_TRUE(loaded.UpdateIfStale()) << "copied curves draw new versions";
    EXPECT_EQ(TableOf(loaded), TableOf(source));
    EXPECT_FALSE(loaded.UpdateIfStale());
}

} // namespace
