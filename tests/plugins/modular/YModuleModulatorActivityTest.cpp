#include "tests/plugins/modular/detail/YModularTestHost.h"

#include "foundation/containers/YMemoryBlock.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace YModularTestModules;

namespace
{

constexpr int32_t kFrames = 64;
constexpr int32_t kModulation = 16;

/// A modular plug-in with one module whose single modulator (its default shape) may drive the
/// module's "Drive": switched on and linked, it cuts every block to the modulation length and
/// moves Drive; otherwise blocks are whole and Drive stays where it is.
struct YModulatorRig
{
    YModulatorRig(bool linked, bool on)
        : host([](YTestModular& m) { m.Put(0, 0, "Modulated"); }, kFrames)
    {
        Find();
        if (linked)
        {
            auto link = std::make_unique<YParameterLink>(module);
            link->SetParameterName(YString("Drive"));
            link->ResolveTarget();
            lfo->AddLink(std::move(link));
            lfo->BindLinks();
        }
        if (on)
        {
            lfo->Enabled().SetNormalized(1.0);
            lfo->Enabled().OnChanged(1.0);
        }
        host.adapter.SetupPlugin(false);
        host.Level(0.25f);
    }

    /// Runs blocks and returns the sub-blocks' lengths and Drive's values at their starts.
    void Run(int32_t blocks)
    {
        Modulated& module = *this->module;
        module.lengths.clear();
        module.drives.clear();
        for (int32_t b = 0; b < blocks; ++b)
        {
            host.Run();
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kFrames; ++i)
                    ASSERT_EQ(host.out[c][static_cast<std::size_t>(i)], 0.25f) << "block " << b << " sample " << i;
        }
    }

    void Save(YMemoryStream& state) { host.adapter.SaveState(state); }
    bool Load(YMemoryStream& state)
    {
        YMemoryBlock chunk;
        chunk.Attach(const_cast<uint8_t*>(state.GetData()), state.GetSize());
        const bool loaded = host.adapter.LoadState(chunk);
        Find();
        return loaded;
    }
    int32_t EnabledIndex() { return host.plugin->GetParameterIndex(&lfo->Enabled()); }
    /// The module of the chain (a state load makes it anew) and its modulator.
    void Find()
    {
        module = &YTestModular::ModuleOf<Modulated>(*host.plugin->GetCell(0, 0));
        lfo = module->GetModulator(0);
        module->GetSharedSettings().maxLFOBlockSize = kModulation;
    }

    YModularTestHost host;
    Modulated* module = nullptr;
    YLFO* lfo = nullptr;
};

/// Drive at the start of every sub-block of a rig switched on and linked from its first set-up.
std::vector<double> ModulatedDrives(int32_t blocks)
{
    YModulatorRig reference(true, true);
    reference.Run(blocks);
    EXPECT_EQ(reference.module->lengths, std::vector<int32_t>(blocks * kFrames / kModulation, kModulation));
    return reference.module->drives;
}

/// The rig's next blocks modulate: cut to the modulation length, Drive at every sub-block where
/// it stands in a rig set up that way (or, without one, moving away from where it was).
void ExpectModulating(YModulatorRig& rig, const std::vector<double>* expected, const char* road)
{
    const double before = rig.module->m_drive.Value().Get();
    rig.Run(3);
    EXPECT_EQ(rig.module->lengths, std::vector<int32_t>(3 * kFrames / kModulation, kModulation)) << road;
    if (expected != nullptr)
    {
        ASSERT_EQ(rig.module->drives.size(), expected->size()) << road;
        for (std::size_t i = 0; i < expected->size(); ++i)
            ASSERT_EQ(rig.module->drives[i], (*expected)[i]) << road << ", sub-block " << i;
        return;
    }
    const std::vector<double>& drives = rig.module->drives;
    ASSERT_FALSE(drives.empty()) << road;
    for (std::size_t i = 1; i < drives.size(); ++i)
        EXPECT_NE(drives[i], drives[i - 1]) << road << ", sub-block " << i;
    EXPECT_NE(drives.back(), before) << road;
}

/// The rig's next blocks do not modulate: whole blocks, Drive stays where it stands.
void ExpectStill(YModulatorRig& rig, const char* road)
{
    const double drive = rig.module->m_drive.Value().Get();
    rig.Run(3);
    EXPECT_EQ(rig.module->lengths, std::vector<int32_t>(3, kFrames)) << road;
    for (std::size_t i = 0; i < rig.module->drives.size(); ++i)
        ASSERT_EQ(rig.module->drives[i], drive) << road << ", sub-block " << i;
}

} // namespace

TEST(YModuleModulatorActivityTest, AModulatorSwitchedOnAndOffWhileAudioFlowsModulatesFromTheNextBlock)
{
    YModulatorRig rig(true, false);
    // A module's modulator switch is no host parameter of the chain: a host value for its index
    // is dropped like any index beyond the host's list.
    const int32_t enabled = rig.EnabledIndex();
    ASSERT_GE(enabled, rig.host.plugin->GetHostParameterCount());
    ExpectStill(rig, "switched off");
    rig.host.plugin->SetParameterFromHost(0, enabled, 1.0);
    ExpectStill(rig, "a host value beyond the host list");
    EXPECT_FALSE(rig.lfo->IsEnabled());
    // The editor's switch, between blocks.
    const auto flip = [&](bool on) {
        rig.lfo->Enabled().SetNormalized(on ? 1.0 : 0.0);
        rig.lfo->Enabled().OnChanged(on ? 1.0 : 0.0);
    };
    flip(true);
    ExpectModulating(rig, nullptr, "switched on");
    flip(false);
    ExpectStill(rig, "switched off again");
    flip(true);
    ExpectModulating(rig, nullptr, "switched on again");
}

TEST(YModuleModulatorActivityTest, AStateLoadStartsAndStopsAModulatorByItsSwitchAndItsLinks)
{
    // A load sets the chain up again: from there on the blocks are those of a fresh rig.
    const std::vector<double> fresh = ModulatedDrives(3);
    // Switched on and linked in the state: a rig whose modulator is off and has no link modulates.
    YMemoryStream active;
    {
        YModulatorRig source(true, true);
        source.Save(active);
    }
    YModulatorRig rig(false, false);
    ExpectStill(rig, "no link, off");
    ASSERT_TRUE(rig.Load(active));
    ExpectModulating(rig, &fresh, "loaded on and linked");

    // Linked but off, or on without a link: the state stops it.
    for (const bool linked : {true, false})
    {
        YMemoryStream still;
        {
            YModulatorRig source(linked, !linked);
            source.Save(still);
        }
        YModulatorRig modulating(true, true);
        ExpectModulating(modulating, &fresh, "before the load");
        ASSERT_TRUE(modulating.Load(still));
        ExpectStill(modulating, linked ? "loaded off" : "loaded without a link");
        ASSERT_TRUE(modulating.Load(active));
        ExpectModulating(modulating, &fresh, "loaded on and linked again");
    }
}

TEST(YModuleModulatorActivityTest, ALinkPresetOnASwitchedOnModulatorStartsAndStopsIt)
{
    YXMLNode linked(nullptr, YString("Preset"));
    YXMLNode empty(nullptr, YString("Preset"));
    {
        YModulatorRig source(true, true);
        ASSERT_TRUE(source.lfo->SavePreset(linked, YString("Linked"), YString()));
        YModulatorRig bare(false, true);
        ASSERT_TRUE(bare.lfo->SavePreset(empty, YString("Empty"), YString()));
    }
    // Switched on without a link, the modulator gets its link from a preset while audio flows.
    YModulatorRig rig(false, true);
    ExpectStill(rig, "on without a link");
    ASSERT_TRUE(rig.lfo->LoadPreset(linked));
    ExpectModulating(rig, nullptr, "a preset gave the link");
    ASSERT_TRUE(rig.lfo->LoadPreset(empty));
    ExpectStill(rig, "a preset took the link");
}
