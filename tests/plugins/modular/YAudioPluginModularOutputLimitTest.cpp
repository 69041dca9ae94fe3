#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The modular plug-in's output clamp after its grid: the last module's clamp bounded the outputs,
// so the plug-in's own clamp finds them bounded unless something wrote them after the grid (the
// bypass fade, the audition of the difference, the gain compensation). Each of those writers is
// run on a chain that drives its module's clamp at both ends, with a hostile input sample that
// only the plug-in's clamp can bound once the writer has mixed it back in.

namespace
{

using YModularTestModules::Gain;

constexpr int32_t kFrames = 64;
constexpr float kLimit = YAudioPlugin::kOutputLimit;

/// What the test does to the plug-in before the blocks, and the gain of its one module.
struct Writer
{
    std::string name;
    std::function<void(YModularTestHost&)> before;
    double factor = 8.0;
    /// Blocks after the writer came in, and whether the input holds a NaN.
    int32_t blocks = 40;
    bool nan = true;
};

/// One module of the gain in the grid, which writes the host's outputs itself.
YTestModular::Build Chain(double factor)
{
    return [factor](YTestModular& m) { YTestModular::ModuleOf<Gain>(m.Put(0, 0, "Gain")).m_factor.SetBoth(factor); };
}

/// Loud input (a module of gain 8 clamps every sample of its output), with a sample far beyond
/// the limit and a NaN after the first sample of each channel, which the host's input check lets
/// through.
void FillHostile(YModularTestHost& host, int32_t block, bool nan)
{
    for (int32_t i = 0; i < kFrames; ++i)
    {
        const float x = 9.0e4f * (((block + i) & 1) ? 1.0f : -1.0f);
        host.in[0][static_cast<std::size_t>(i)] = x;
        host.in[1][static_cast<std::size_t>(i)] = -x;
    }
    host.in[0][3] = 1.0e9f;
    host.in[1][5] = -1.0e9f;
    if (nan)
        host.in[0][7] = std::nanf("");
}

} // namespace

TEST(YAudioPluginModularOutputLimitTest, EveryWriterAfterTheGridIsClampedToTheOutputLimit)
{
    const std::vector<Writer> writers = {
        {"none", [](YModularTestHost&) {}},
        {"bypass fade", [](YModularTestHost& host) { host.plugin->SetBypass(true); }},
        {"audition of the difference",
         [](YModularTestHost& host) {
             host.plugin->m_options.auditionDifference = 1;
             host.adapter.SetupPlugin(false);
         }},
        // Half the input's loudness out: the compensation doubles the module's clamped samples
        // after its two seconds of warming up (a NaN would keep its loudness unknown).
        {"gain compensation",
         [](YModularTestHost& host) {
             host.plugin->m_options.agc = 1;
             host.adapter.SetupPlugin(false);
         },
         0.5, 2000, false},
    };
    for (const Writer& writer : writers)
    {
        YModularTestHost host(Chain(writer.factor), kFrames);
        // Heard blocks first, so that the bypass fades rather than switching at once.
        for (int32_t block = 0; block < 4; ++block)
        {
            FillHostile(host, block, writer.nan);
            host.Run();
        }
        writer.before(host);
        int32_t atLimit = 0;
        for (int32_t block = 0; block < writer.blocks; ++block)
        {
            FillHostile(host, block, writer.nan);
            host.Run();
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kFrames; ++i)
                {
                    const float y = host.out[c][static_cast<std::size_t>(i)];
                    ASSERT_TRUE(std::fabs(y) <= kLimit) << writer.name << ", block " << block << ", channel " << c
                                                        << ", sample " << i << ": " << y;
                    atLimit += std::fabs(y) == kLimit ? 1 : 0;
                }
        }
        // The hostile samples reached the output stage: at the limit there, not beyond it.
        EXPECT_GT(atLimit, 0) << writer.name;
    }
}
