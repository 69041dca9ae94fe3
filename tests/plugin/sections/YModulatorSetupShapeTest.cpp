#include "plugin/YAudioPlugin.h"

#include "foundation/core/YScopedLock.h"
#include "generators/generator/YSignalGenerator.h"
#include "runtime/events/YEventListener.h"
#include "runtime/events/YEventQueue.h"
#include "tests/generators/detail/YGeneratorProbes.h"
#include "tests/plugin/sections/detail/YModulatorHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace YModulatorHost;

namespace
{

/// A modulator whose shape is mostly its drawn curve, the curve's middle point at y.
std::function<void(YLFO&)> DrawnShape(double y)
{
    return [y](YLFO& lfo) {
        YSignalGenerator& g = lfo.Generator();
        g.EditedBlock.EnvelopeDepth = 0.75;
        g.EditedBlock.Shape = 1.5;
        g.Envelope.Point(1).y = y;
        g.Envelope.Normalize();
        g.ApplyPendingSettings();
        g.Update();
    };
}

/// The host's set-up for another rate, as a host asks for it.
void SetUpAt(ModesHost& host, double rate)
{
    host.adapter.SetSampleRate(rate);
    host.adapter.SetupPlugin(false);
}

/// A host that loaded the state and was set up at the rate, as a host opens a session.
std::unique_ptr<ModesHost> FreshFrom(const std::string& state, double rate)
{
    auto host = std::make_unique<ModesHost>();
    EXPECT_TRUE(LoadChunk(host->adapter, state));
    SetUpAt(*host, rate);
    return host;
}

/// What the modulator makes of the next blocks: the driven parameter, sub-block by sub-block.
std::vector<double> Drives(ModesHost& host)
{
    host.plugin->drives.clear();
    host.Run(0.25, Silence());
    return host.plugin->drives;
}

TEST(YModulatorSetupShape, ASetUpThatChangesNoShapeSettingRendersNoShape)
{
    YGeneratorNotices counter;
    auto host = Loaded(DrawnShape(0.6));
    YSignalGenerator& shape = host->Modulator().Generator();
    host->RunBlock(Silence());
    shape.GuiUpdateEvent().AddListener(&counter, &YGeneratorNotices::OnUpdate);
    YEventQueue::GetGlobal().Run();
    counter.notices = 0;
    const std::vector<float> before = TableOf(shape);

    SetUpAt(*host, 96000.0);
    SetUpAt(*host, 44100.0);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.notices, 0) << "no shape was rendered again";
    EXPECT_EQ(TableOf(shape), before);

    // A shape setting the host moves makes the next set-up render.
    shape.MarkChanged(false);
    SetUpAt(*host, 48000.0);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(counter.notices, 1);
}

TEST(YModulatorSetupShape, ACurveEditedWithoutARenderSoundsAfterASetUpAsAFreshLoadOfIt)
{
    auto host = Loaded(DrawnShape(0.6));
    host->Run(0.1, Silence());
    YSignalGenerator& shape = host->Modulator().Generator();
    const std::vector<float> before = TableOf(shape);

    // The curve editor's road: the points under the lent lock, then its change event; the table
    // waits for a render.
    {
        const YScopedLock hold(shape.Envelope.GetLock());
        shape.Envelope.Point(1).y = -0.2;
        shape.Envelope.Normalize();
    }
    shape.Envelope.BumpVersion();
    YEnvelopeEventArgs args;
    args.envelope = &shape.Envelope;
    shape.Envelope.OnChange.ExecuteImmediately(args);
    SetUpAt(*host, 44100.0);

    const auto fresh = FreshFrom(SaveChunk(host->adapter), 44100.0);
    EXPECT_NE(TableOf(shape), before);
    EXPECT_EQ(TableOf(shape), TableOf(fresh->Modulator().Generator())) << "bit for bit";
    SetUpAt(*host, 44100.0);
    EXPECT_EQ(Drives(*host), Drives(*fresh));
}

TEST(YModulatorSetupShape, AStateThatDiffersOnlyInTheShapeSoundsAfterASetUpAsAFreshLoadOfIt)
{
    const std::string first = ModulatorState(DrawnShape(0.6));
    const std::string second = ModulatorState(DrawnShape(-0.5));
    auto host = std::make_unique<ModesHost>();
    ASSERT_TRUE(LoadChunk(host->adapter, first));
    host->Run(0.1, Silence());
    const std::vector<float> before = TableOf(host->Modulator().Generator());

    ASSERT_TRUE(LoadChunk(host->adapter, second));
    SetUpAt(*host, 44100.0);

    const auto fresh = FreshFrom(second, 44100.0);
    EXPECT_NE(TableOf(host->Modulator().Generator()), before);
    EXPECT_EQ(TableOf(host->Modulator().Generator()), TableOf(fresh->Modulator().Generator())) << "bit for bit";
    SetUpAt(*host, 44100.0);
    EXPECT_EQ(Drives(*host), Drives(*fresh));
}

} // namespace
