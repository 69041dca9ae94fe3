#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// A module's bypass as its switch moves between blocks (the road of the editor and the state): the dry and
// the processed sound cross-fade by 20 per second of weight, sample by sample, except where every
// block since the set-up was silence (the new state then holds from the first sample). A module bypassed
// while its column skips it passes the dry sound at once and fades back in. Every output sample
// is checked against that law, through every resting, fading and settled block.

namespace
{

using YModularTestModules::Gain;
using Processor = YAudioPluginModular::Processor;

constexpr int32_t kFrames = 128;
constexpr float kFactor = 2.0f;
constexpr double kRate = 48000.0;

/// One host block: the module's bypass as the host sets it before the block, and whether the
/// input sounds (or is silence).
struct Step
{
    bool bypass;
    bool loud;
};

/// What the output is to be: the module's gain faded against its input by the bypass weight.
struct FadeModel
{
    bool skipped = false;
    bool state = false;
    float fade = 1.0f;
    /// Silence since the set-up: a set-up counts as silence before it.
    bool quiet = true;

    std::vector<float> Block(const Step& step, const std::vector<float>& in)
    {
        std::vector<float> out(in.size());
        if (skipped && step.bypass)
        {
            // The column carries the input on and the module counts as bypassed and settled; it
            // hears none of these blocks.
            state = true;
            fade = 1.0f;
            return in;
        }
        else
        {
            if (step.bypass != state)
            {
                state = step.bypass;
                fade = quiet ? 1.0f : 0.0f;
            }
            if (fade >= 0.9999999999)
            {
                for (std::size_t i = 0; i < in.size(); ++i)
                    out[i] = state ? in[i] : in[i] * kFactor;
            }
            else
            {
                float delta = static_cast<float>(20.0 / kRate);
                float w = fade;
                if (state)
                {
                    w = 1.0f - fade;
                    delta = -delta;
                }
                for (std::size_t i = 0; i < in.size(); ++i)
                {
                    out[i] = (in[i] * kFactor - in[i]) * w + in[i];
                    w = std::min(std::max(w + delta, 0.0f), 1.0f);
                }
                fade = state ? 1.0f - w : w;
            }
        }
        quiet = quiet && !step.loud;
        return out;
    }
};

/// count blocks of one step.
std::vector<Step> Repeat(Step step, int32_t count)
{
    return std::vector<Step>(static_cast<std::size_t>(count), step);
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (const std::vector<Step>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

} // namespace

TEST(YAudioPluginModularBypassFadeTest, AModulesBypassIsHeardFromTheBlockTheHostSetsItAndFadesSampleForSample)
{
    // A fade of weight takes 2400 samples: about 19 blocks of 128.
    const Step on{true, true};
    const Step off{false, true};
    const Step onQuiet{true, false};
    const Step offQuiet{false, false};
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } sequences[] = {
        {"fades out and in", Join({Repeat(off, 3), Repeat(on, 24), Repeat(off, 24), Repeat(off, 3)})},
        {"switched in the silence after the set-up, then released while it sounds",
         Join({Repeat(onQuiet, 2), Repeat(on, 4), Repeat(off, 24), Repeat(off, 2)})},
        {"switched and released in the silence after the set-up",
         Join({Repeat(onQuiet, 1), Repeat(offQuiet, 1), Repeat(off, 4), Repeat(on, 24), Repeat(off, 2)})},
        {"turned inside its fades", Join({Repeat(off, 2), Repeat(on, 5), Repeat(off, 3), Repeat(on, 2), Repeat(off, 24),
                                          Repeat(on, 1), Repeat(off, 22), Repeat(off, 2)})},
        {"one block on, then at rest", Join({Repeat(off, 2), Repeat(on, 1), Repeat(off, 26), Repeat(off, 3)})},
    };
    for (const bool skipped : {false, true})
        for (const auto& sequence : sequences)
        {
            const std::string name = std::string(sequence.name) + (skipped ? ", skipped while bypassed" : "");
            YModularTestHost host(
                [skipped](YTestModular& m) {
                    Processor& p = m.Put(0, 0, "Gain");
                    YTestModular::ModuleOf<Gain>(p).m_factor.SetBoth(kFactor);
                    p.m_dwb = skipped ? 1 : 0;
                },
                kFrames);
            Gain& module = YTestModular::ModuleOf<Gain>(*host.plugin->GetCell(0, 0));
            FadeModel model;
            model.skipped = skipped;
            int64_t n = 0;
            int32_t b = 0;
            for (const Step& step : sequence.steps)
            {
                if (step.bypass != module.m_bypass.IsOn())
                    module.SetBypass(step.bypass);
                std::vector<float> in(static_cast<std::size_t>(kFrames), 0.0f);
                for (int32_t i = 0; i < kFrames; ++i, ++n)
                    if (step.loud)
                        in[static_cast<std::size_t>(i)] =
                            static_cast<float>(0.05 * std::sin(0.05 * static_cast<double>(n) + 0.3));
                host.in[0] = in;
                host.in[1] = in;
                host.Run();
                ASSERT_EQ(module.m_bypass.IsOn(), step.bypass) << name << ", block " << b;
                const std::vector<float> expected = model.Block(step, in);
                for (int32_t i = 0; i < kFrames; ++i)
                {
                    const auto at = static_cast<std::size_t>(i);
                    ASSERT_EQ(host.out[0][at], expected[at]) << name << ", block " << b << ", frame " << i;
                    ASSERT_EQ(host.out[1][at], expected[at]) << name << ", block " << b << ", frame " << i;
                }
                ++b;
            }
        }
}
