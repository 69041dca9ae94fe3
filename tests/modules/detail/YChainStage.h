#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/modules/detail/YChainPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

/// One module alone in a modular plug-in, driven as a host drives it: stereo blocks of one fixed
/// signal (signed zeros, a denormal-sized value and a sine on each channel), host values by
/// sample offset, and states saved and loaded through the host interface.
struct YChainStage
{
    static constexpr int32_t kFrames = 64;

    explicit YChainStage(const char* type)
    {
        plugin = new YChainPlugin([type](YChainPlugin& m) { m.Put(0, 0, type); });
        adapter.AttachStereo(plugin);
        module = plugin->GetProcessor(0)->m_plugin.get();
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c].resize(kFrames);
            out[c].assign(kFrames, 0.0f);
            for (int32_t i = 0; i < kFrames; ++i)
                in[c][static_cast<std::size_t>(i)] =
                    i % 4 == 0 ? -0.0f : (i % 4 == 1 ? 1e-30f : 0.25f * std::sin(0.3f * i + 1.7f * c));
        }
    }

    /// The normalised host value of a parameter of the module at a value in its own units.
    static double Normalized(YParameter& parameter, double value)
    {
        return parameter.GetValueObject()->ToNormalized(value);
    }
    /// The host sets parameter to value (its own units) at offset in the coming block.
    void Set(YParameter& parameter, double value, int32_t offset = 0)
    {
        const int32_t index = plugin->GetParameterIndex(&parameter);
        ASSERT_GE(index, 0);
        plugin->SetParameterFromHost(offset, index, Normalized(parameter, value));
    }
    /// One block of the signal.
    void Run()
    {
        float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
    }
    /// Whether the frames from..to of the last block are the signal, bit for bit.
    bool Passed(int32_t from = 0, int32_t to = kFrames) const
    {
        for (int32_t c = 0; c < 2; ++c)
            if (std::memcmp(out[c].data() + from, in[c].data() + from, sizeof(float) * static_cast<std::size_t>(to - from)) !=
                0)
                return false;
        return true;
    }
    /// Whether the last blocks of two stages are the same, bit for bit.
    bool SameAs(const YChainStage& other) const
    {
        for (int32_t c = 0; c < 2; ++c)
            if (std::memcmp(out[c].data(), other.out[c].data(), sizeof(float) * kFrames) != 0)
                return false;
        return true;
    }
    void Save(YMemoryStream& state) { adapter.SaveState(state); }
    bool Load(YMemoryStream& state)
    {
        YMemoryBlock chunk;
        chunk.Attach(const_cast<uint8_t*>(state.GetData()), state.GetSize());
        return adapter.LoadState(chunk);
    }

    YRecordingAdapter adapter;
    YChainPlugin* plugin = nullptr;
    YAudioPlugin* module = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

/// The way of a module resting at a value of parameter (its passing verdict kept between blocks)
/// when the host moves the parameter to moved and back, checked at every sample: against the
/// signal while the module rests, against a stage that was given moved before its first block
/// once the value holds. Moves inside a block (at a sample offset), between blocks, and by a
/// state load.
template <class Module, class Parameter>
void CheckRestingStageFollowsItsParameter(const char* type, Parameter Module::*parameter, double rest, double moved)
{
    YChainStage held(type);
    held.Set(static_cast<Module&>(*held.module).*parameter, moved);
    held.Run();
    held.Run();
    ASSERT_FALSE(held.Passed()) << "the moved value changes the signal";
    YMemoryStream movedState;
    held.Save(movedState);

    YChainStage stage(type);
    Parameter& p = static_cast<Module&>(*stage.module).*parameter;
    stage.Set(p, rest);
    stage.Run();
    stage.Run();
    ASSERT_TRUE(stage.Passed()) << "at rest";
    YMemoryStream restState;
    stage.Save(restState);
    stage.Run();
    ASSERT_TRUE(stage.Passed()) << "at rest, the verdict kept";

    // Inside a block, at a sample offset: as a stage of the same history whose kept verdict a
    // write of nothing new (its modulation object set to none again) made it find afresh, in that
    // block and the next.
    constexpr int32_t kOffset = 24;
    YChainStage afresh(type);
    Parameter& q = static_cast<Module&>(*afresh.module).*parameter;
    afresh.Set(q, rest);
    for (int32_t block = 0; block < 3; ++block)
        afresh.Run();
    ASSERT_TRUE(afresh.Passed());
    q.SetModulation(nullptr);
    afresh.Set(q, moved, kOffset);
    afresh.Run();
    stage.Set(p, moved, kOffset);
    stage.Run();
    EXPECT_FALSE(stage.Passed(kOffset, YChainStage::kFrames)) << "from the offset";
    EXPECT_TRUE(stage.SameAs(afresh)) << "the block of the change";
    afresh.Run();
    stage.Run();
    EXPECT_TRUE(stage.SameAs(afresh)) << "the block after the change";
    EXPECT_TRUE(stage.SameAs(held)) << "held after a change inside a block";

    // Between blocks, back to rest and out again.
    stage.Set(p, rest);
    stage.Run();
    stage.Run();
    EXPECT_TRUE(stage.Passed()) << "back at rest";
    stage.Set(p, moved);
    stage.Run();
    stage.Run();
    EXPECT_TRUE(stage.SameAs(held)) << "held after a change between blocks";

    // By state loads.
    ASSERT_TRUE(stage.Load(restState));
    stage.Run();
    stage.Run();
    EXPECT_TRUE(stage.Passed()) << "at rest after the resting state's load";
    ASSERT_TRUE(stage.Load(movedState));
    stage.Run();
    stage.Run();
    EXPECT_TRUE(stage.SameAs(held)) << "held after the moved state's load";
}
