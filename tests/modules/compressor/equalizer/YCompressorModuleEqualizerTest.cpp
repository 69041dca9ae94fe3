/*
 * Plays a quiet 1 kHz sine through a compressor module whose equalizer holds a loaded peak band,
 * and compares the output with a plain module's. The band is set up in a second module, stored to
 * an XML node and loaded from there, so the audio checks also rest on the state path. Loading
 * alone must leave the sound unchanged; a test that wants the band heard turns the "Eq" switch on
 * afterwards. The last test plays no sine and checks parameter order and a host move instead.
 */
#include "dsp/eq/YLevelBand.h"
#include "foundation/format/YValueTexts.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/modules/compressor/equalizer/detail/YPeakResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;

// The RMS of the last half second (a whole number of cycles of the probes).
double TailRms(const std::vector<float>& out)
{
    // At 48 kHz a 1 kHz cycle takes 48 samples, so this window holds exactly 500. The output must
    // be at least this long, or the unsigned start index wraps.
    const std::size_t n = 24000;
    double sum = 0.0;
    for (std::size_t i = out.size() - n; i < out.size(); ++i)
        sum += static_cast<double>(out[i]) * out[i];
    return std::sqrt(sum / static_cast<double>(n));
}

// The state of a module whose middle band is a +12 dB peak at 1 kHz, as the plug-in's state brings it.
void LoadPeak(YCompressorModuleHost& host)
{
    YCompressorModuleHost source;
    YLevelBand& band = static_cast<YLevelBand&>(*source.Module().m_equalizer.m_bands[2]);
    // The position is the base-10 logarithm of the frequency: 3.0 is 1000 Hz.
    band.m_x = 3.0;
    band.m_y = 12.0;
    YXMLNode node;
    source.Module().Store(YStoreContext{YStoreContext::kSave, &node});
    // A failure here returns from this helper only; the calling test goes on with the band not
    // loaded.
    ASSERT_TRUE(node.HasSubItem(YString("Eq")));
    host.Module().Store(YStoreContext{0, &node});
}

} // namespace

TEST(YCompressorModuleEqualizerTest, TheEqualizerShapesTheBlockBeforeOrAfterTheEngine)
{
    const double probe = 1000.0;
    auto sine = [probe](int64_t t) { return static_cast<float>(0.001 * std::sin(2.0 * kPi * probe * t / kRate)); };
    YCompressorModuleHost plain;
    const double reference = TailRms(plain.Play(150, sine));
    for (const bool pre : {false, true})
    {
        YCompressorModuleHost host;
        LoadPeak(host);
        const YLevelBand& band = static_cast<const YLevelBand&>(*host.Module().m_equalizer.m_bands[2]);
        EXPECT_EQ(band.m_y, 12.0);
        host.SetOn("Eq", true);
        host.SetOn("Pre", pre);
        // At the band's centre the peak formula reduces to A squared: A = 10^(12/40) = 1.995, so
        // the expected ratio is about 3.98.
        const double shaped = TailRms(host.Play(150, sine));
        // The quiet sine stays below every threshold: the engine's gain is the same both ways.
        EXPECT_NEAR(shaped / reference, PeakMagnitude(1000.0, 12.0, 1.0 / std::sqrt(2.0), probe, kRate), 2e-3) << pre;
        EXPECT_GT(host.Module().m_equalizer.m_items.m_builtCount, 0);
    }
}

TEST(YCompressorModuleEqualizerTest, TheEqualizerIsOffUntilItsSwitchIsOn)
{
    auto sine = [](int64_t t) { return static_cast<float>(0.001 * std::sin(2.0 * kPi * 1000.0 * t / kRate)); };
    YCompressorModuleHost plain;
    const std::vector<float> a = plain.Play(20, sine);
    YCompressorModuleHost host;
    LoadPeak(host);
    const std::vector<float> b = host.Play(20, sine);
    ASSERT_EQ(a.size(), b.size());
    // Exact equality, because even a filter at unity gain could change the rounding of a sample.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << i;
}

TEST(YCompressorModuleEqualizerTest, BandParametersStandBehindTheHostParametersAndSideFiltersAreAutomated)
{
    YCompressorModuleHost host;
    const int32_t hostCount = host.plugin->GetHostParameterCount();
    const int32_t first = host.Index("Eq - EQ 1 - Enable 1");
    ASSERT_GE(first, 0);
    EXPECT_GE(first, hostCount);
    EXPECT_GE(host.Index("Eq - EQ 5 - Transient 5"), first + 4 * 17);
    // Needed before the upper bound, which a negative index would also meet.
    ASSERT_GE(host.Index("High-pass"), 0);
    EXPECT_LT(host.Index("High-pass"), hostCount);
    EXPECT_LT(host.Index("Low-pass type"), hostCount);

    // The high-pass from the host: the cut-off the equalizer designs from follows.
    YCompressorEqualizer& eq = host.Module().m_equalizer;
    host.SetValue("High-pass", eq.m_highPassParameter, 2.0);
    host.Run();
    // The cut-off is a logarithm too: 2.0 stands for the 100 Hz expected in the display text.
    EXPECT_NEAR(*eq.m_highPassFrequency, 2.0, 1e-9);
    EXPECT_EQ(eq.m_highPassParameter.GetDisplayText(), FrequencyToText(100.0));
}
