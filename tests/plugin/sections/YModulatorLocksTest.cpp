#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCriticalSection.h"
#include "generators/generator/YSignalGenerator.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/sections/detail/YModulatorHost.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>

using namespace YModulatorHost;

namespace
{

/// Runs the host's blocks for the given seconds on a thread of their own, as the host's audio
/// thread, while holder keeps its lock; false when they did not end within 20 s (a block waited
/// for the held lock; it is then let go so that the test can end).
bool RunsWithoutWaiting(ModesHost& host, double seconds, YLockHolder& holder)
{
    auto blocks = std::async(std::launch::async, [&] { host.Run(seconds, Silence()); });
    const bool ended = blocks.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!ended)
        holder.Release();
    blocks.get();
    return ended;
}

/// A link from owner to the plug-in's parameter of the given host name.
YParameterLink& Link(YPluginSectionBase& owner, YAudioPlugin& plugin, const YString& name)
{
    auto link = std::make_unique<YParameterLink>(&plugin);
    link->SetParameterName(name);
    link->ResolveTarget();
    YParameterLink* added = owner.AddLink(std::move(link));
    owner.BindLinks();
    return *added;
}

/// The curve of a generator at the given shape and phase offset, read at x (0..1) as the
/// modulators read it.
float CurveAt(double shape, double phase, double x)
{
    YSignalGenerator generator;
    generator.EditedBlock.Shape = shape;
    generator.EditedBlock.Phase = phase;
    generator.ApplyPendingSettings();
    generator.Update();
    const double y = x * YSignalGenerator::kTableSize;
    const int32_t i = static_cast<int32_t>(y);
    const float f = static_cast<float>(y - i);
    const float* t = generator.Table();
    return t[i] + f * (t[i + 1] - t[i]);
}

/// A lock that grants every request and counts the requests that would wait and those that
/// only try.
class YRecordingLock final : public YLock
{
public:
    bool Lock(bool wait, int32_t, bool) override
    {
        ++(wait ? waits : tries);
        return true;
    }
    void Unlock(int32_t) override {}

    int32_t waits = 0;
    int32_t tries = 0;
};

/// Harmonics 1 to 6 with falling levels and their own phases.
void SetHarmonics(YSignalGenerator& generator)
{
    generator.Mode = YSignalGenerator::kModeHarmonics;
    generator.Count = 6;
    for (int32_t k = 0; k < 6; ++k)
    {
        generator.EditedHarmonics.Magnitudes[k] = 1.0f / static_cast<float>(k + 1);
        generator.EditedHarmonics.Phases[k] = 0.1f * static_cast<float>(k);
    }
    generator.ApplyPendingSettings();
    generator.Update();
}

} // namespace

TEST(YModulatorLocksTest, WhileTheLinkListIsHeldTheTargetsKeepTheirValues)
{
    auto host = Loaded([](YLFO& lfo) { lfo.Frequency().Value().Reference().Set(5.0); });
    host->Run(0.05, Silence());
    const double before = host->plugin->drives.back();

    YLockHolder holder(host->Modulator().GetSectionLock());
    const size_t first = host->plugin->drives.size();
    ASSERT_TRUE(RunsWithoutWaiting(*host, 0.1, holder)) << "a block waited for the link list";
    for (size_t i = first; i < host->plugin->drives.size(); ++i)
        ASSERT_DOUBLE_EQ(host->plugin->drives[i], before) << i;
    holder.Release();

    // The LFO went on meanwhile: a fifth of a cycle later its target has moved.
    EXPECT_GT(std::fabs(host->Run(0.05, Silence()) - before), 0.05);
}

TEST(YModulatorLocksTest, ACurveChangedWhileItsLockIsHeldIsRenderedByALaterBlock)
{
    // The first modulator drives Drive from a point of its curve that a note moves it to (it
    // barely moves from there at 0.001 Hz); the second one, once on, drives the first one's Shape.
    ModesHost host(2);
    YLFO& shaped = host.Modulator(0);
    YLFO& shaper = host.Modulator(1);
    for (YLFO* lfo : {&shaped, &shaper})
        lfo->Frequency().Value().Reference().Set(YLFO::kMinFrequency);
    shaped.m_triggerEnabled = true;
    shaped.m_triggerPhase = 0.3;
    Link(shaped, *host.plugin, YString("Drive"));
    YParameterLink& shape = Link(shaper, *host.plugin, YString("Modulators - Mod 1 - Shape - Shape"));
    ASSERT_TRUE(shape.HasTarget());
    shaped.Enabled().SetNormalized(1.0);
    shaped.Enabled().OnChanged(1.0);
    const double initialShape = shaped.Generator().ActiveBlock.Shape;
    const double phase = shaped.Generator().ActiveBlock.Phase;
    const float initial = CurveAt(initialShape, phase, 0.3);
    host.Note(true, 0);
    EXPECT_NEAR(host.Run(0.05, Silence()), 0.5 * (initial + 1.0), 1e-3);

    YCriticalSection lock;
    shaped.Generator().SetLock(&lock);
    {
        YLockHolder holder(lock);
        shaper.Enabled().SetNormalized(1.0);
        shaper.Enabled().OnChanged(1.0);
        ASSERT_TRUE(RunsWithoutWaiting(host, 0.05, holder)) << "a block waited for the generator's lock";
        ASSERT_GT(std::fabs(shaped.Generator().ActiveBlock.Shape - initialShape), 1.0) << "the shape was moved";
        EXPECT_NEAR(host.plugin->drives.back(), 0.5 * (initial + 1.0), 1e-3) << "the previous curve";
        EXPECT_EQ(shaped.Generator().GetChangedFlag(), 1) << "the render is still due";
    }
    const float changed = CurveAt(shaped.Generator().ActiveBlock.Shape, phase, 0.3);
    ASSERT_GT(std::fabs(changed - initial), 0.1f) << "the curves differ where the LFO rests";
    EXPECT_NEAR(host.Run(0.05, Silence()), 0.5 * (changed + 1.0), 1e-3);
    shaped.Generator().SetLock(nullptr);
}

TEST(YModulatorLocksTest, AModulatorDrivingAHeldMacroControlOrModulatorDoesNotWait)
{
    ModesHost host(2);
    YLFO& driver = host.Modulator(0);
    driver.Frequency().Value().Reference().Set(5.0);
    YMultiParameter& macro = *host.plugin->GetMultiParameter(0);
    Link(macro, *host.plugin, YString("Drive"));
    Link(driver, *host.plugin, host.plugin->GetParameterName(host.plugin->GetParameterIndex(&macro.Value()), true));

    // The second modulator gives its target back when it is switched off; the first one
    // switches it on and off.
    YLFO& switched = host.Modulator(1);
    switched.m_restoreWhenDisabled = true;
    Link(switched, *host.plugin, YString("Drive"));
    Link(driver, *host.plugin,
         host.plugin->GetParameterName(host.plugin->GetParameterIndex(&switched.Enabled()), true));
    driver.Enabled().SetNormalized(1.0);
    driver.Enabled().OnChanged(1.0);
    host.Run(0.05, Silence());

    {
        YLockHolder holder(macro.GetSectionLock());
        ASSERT_TRUE(RunsWithoutWaiting(host, 0.2, holder)) << "a block waited for the macro control's links";
    }
    {
        YLockHolder holder(switched.GetSectionLock());
        ASSERT_TRUE(RunsWithoutWaiting(host, 0.2, holder)) << "a block waited for the switched modulator's links";
    }
    // Free again, the macro control follows its modulator and moves Drive.
    const size_t first = host.plugin->drives.size();
    host.Run(0.2, Silence());
    double low = 1.0;
    double high = 0.0;
    for (size_t i = first; i < host.plugin->drives.size(); ++i)
    {
        low = std::min(low, host.plugin->drives[i]);
        high = std::max(high, host.plugin->drives[i]);
    }
    EXPECT_GT(high - low, 0.2);
}

TEST(YModulatorLocksTest, ASwitchedOffModulatorGivesItsTargetBackItsValueUnlessTheListIsHeld)
{
    // The host switches the modulator through a macro control linked to its switch.
    ModesHost host;
    YLFO& lfo = host.Modulator();
    lfo.m_restoreWhenDisabled = true;
    lfo.Frequency().Value().Reference().Set(5.0);
    Link(lfo, *host.plugin, YString("Drive"));
    YMultiParameter& macro = *host.plugin->GetMultiParameter(0);
    Link(macro, *host.plugin, host.plugin->GetParameterName(host.plugin->GetParameterIndex(&lfo.Enabled()), true));
    const int32_t drive = host.plugin->FindParameter(YString("Drive"));
    const int32_t macroValue = host.plugin->GetParameterIndex(&macro.Value());
    ASSERT_GE(drive, 0);
    ASSERT_GE(macroValue, 0);
    ASSERT_LT(macroValue, host.plugin->GetHostParameterCount());
    const auto switchModulator = [&](bool on) {
        host.plugin->SetParameterFromHost(0, macroValue, on ? 1.0 : 0.0);
    };

    // Drive goes to 0.3 (over a block), then the modulator is switched on.
    host.plugin->SetParameterFromHost(0, drive, 0.3);
    host.RunBlock(Silence());
    ASSERT_NEAR(host.plugin->m_drive.GetNormalized(), 0.3, 1e-12);
    switchModulator(true);
    host.Run(0.07, Silence());
    ASSERT_TRUE(lfo.IsEnabled());
    ASSERT_GT(std::fabs(host.plugin->m_drive.GetNormalized() - 0.3), 0.05) << "the modulator moved Drive";

    // Switched off in a block, it gives Drive its 0.3 back at once.
    switchModulator(false);
    host.RunBlock(Silence());
    EXPECT_FALSE(lfo.IsEnabled());
    EXPECT_NEAR(host.plugin->m_drive.GetNormalized(), 0.3, 1e-12);
    host.Run(0.05, Silence());
    EXPECT_NEAR(host.plugin->m_drive.GetNormalized(), 0.3, 1e-12) << "a switched-off modulator stays off";

    // Switched off again while the editor holds its links, the block does not wait for them,
    // and Drive stays where the modulator left it.
    switchModulator(true);
    host.Run(0.07, Silence());
    ASSERT_TRUE(lfo.IsEnabled());
    const double moved = host.plugin->m_drive.GetNormalized();
    ASSERT_GT(std::fabs(moved - 0.3), 0.05);
    YLockHolder holder(lfo.GetSectionLock());
    switchModulator(false);
    ASSERT_TRUE(RunsWithoutWaiting(host, 0.01, holder)) << "the restore waited for the link list";
    EXPECT_FALSE(lfo.IsEnabled());
    EXPECT_DOUBLE_EQ(host.plugin->m_drive.GetNormalized(), moved);
}

TEST(YModulatorLocksTest, AHarmonicsCurveReRenderedByABlockMakesNoHeapCallsAndOnlyTries)
{
    // The second modulator drives the first one's Shape, so every block marks the first one's
    // curve changed and renders it again from its harmonics.
    ModesHost host(2);
    YLFO& shaped = host.Modulator(0);
    YLFO& shaper = host.Modulator(1);
    shaper.Frequency().Value().Reference().Set(5.0);
    YParameterLink& shape = Link(shaper, *host.plugin, YString("Modulators - Mod 1 - Shape - Shape"));
    ASSERT_TRUE(shape.HasTarget());
    SetHarmonics(shaped.Generator());
    YSignalGenerator reference;
    SetHarmonics(reference);
    for (YLFO* lfo : {&shaped, &shaper})
    {
        lfo->Enabled().SetNormalized(1.0);
        lfo->Enabled().OnChanged(1.0);
    }
    host.Run(0.05, Silence());

    YRecordingLock lock;
    shaped.Generator().SetLock(&lock);
    // A preset applied on the GUI side asks for the harmonics to be generated again from their
    // settings, which the next render does; the table left is one the blocks have to replace.
    shaped.Generator().OnPresetChanged();
    reference.Seed = shaped.Generator().Seed;
    reference.OnPresetChanged();
    reference.Update();
    std::fill(shaped.Generator().EditTable(), shaped.Generator().EditTable() + YSignalGenerator::kTableSize, 0.0f);
    const double shapeBefore = shaped.Generator().ActiveBlock.Shape;
    YAllocationCounter::Start();
    host.Run(0.23, Silence());
    EXPECT_EQ(YAllocationCounter::Stop(), 0);
    EXPECT_EQ(lock.waits, 0) << "a block waited for the generator's lock";
    EXPECT_GT(lock.tries, 10) << "the blocks rendered the curve";
    EXPECT_NE(shaped.Generator().ActiveBlock.Shape, shapeBefore);
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        ASSERT_EQ(shaped.Generator().Table()[i], reference.Table()[i]) << i;
    shaped.Generator().SetLock(nullptr);
}
