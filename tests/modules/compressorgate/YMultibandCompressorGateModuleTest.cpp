/*
 * Runs the multiband compressor/gate and distortion modules in small test hosts and checks them
 * from outside: creation by name, parameter order, audio output, band settings and gain
 * compensation. The first test reaches a module through a chain plug-in attached to a recording
 * adapter, so names and audio pass through the same route as in a host. The other two create the
 * module directly and inspect its band plug-ins by casting them to their concrete types.
 * Parameters are looked up by a fragment of their host name, and a missing name shows as -1.
 */
#include "modules/compressorgate/YCompressorGateModule.h"
#include "modules/compressorgate/YMultibandCompressorGateModule.h"
#include "modules/distortion/YDistortionModule.h"
#include "modules/distortion/YMultibandDistortionModule.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "tests/modules/detail/YChainPlugin.h"
#include "tests/modules/detail/YModuleHost.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// A change made in the editor: the value, then its change applied at once.
void Edit(YParameter& parameter, double normalized)
{
    parameter.SetNormalized(normalized);
    parameter.ApplyChange(false, true, true);
}

/// The position of the first host name of the plug-in that contains the text, or -1.
int32_t IndexOf(YAudioPlugin& plugin, const std::string& text)
{
    // A plain substring search where the first hit wins, so the text must be specific enough not
    // to match an earlier parameter.
    for (int32_t i = 0; i < plugin.GetRecordCount(); ++i)
        if (Narrow(plugin.GetParameterName(i, true)).find(text) != std::string::npos)
            return i;
    return -1;
}

} // namespace

// Both multiband modules are created by their registered names in a chain, process audio, and
// list their parameters in order: their own, the band families, then every band module's.
TEST(YMultibandModulesTest, CreatedByNameTheyProcessAndListTheirBands)
{
    struct Case
    {
        const char* name;
        const char* category;
        const char* bandParameter; ///< a parameter of every band module
    };
    for (const Case& c : {Case{"DynMB", "Dynamics", "Threshold"}, Case{"DynamicsMB", "Dynamics", "Threshold"},
                          Case{"SatMB", "Distortion", "Dry/Wet"}, Case{"SaturatorMB", "Distortion", "Dry/Wet"}})
    {
        YRecordingAdapter adapter;
        auto* chain = new YChainPlugin([&](YChainPlugin& m) { m.Put(0, 0, c.name); });
        adapter.AttachStereo(chain);
        ASSERT_EQ(chain->GetProcessorCount(), 1) << c.name;
        // The cast to the shared multiband base yields null if the name created some other kind of
        // plug-in, which the next assertion turns into a stop before mb is used.
        auto* mb = dynamic_cast<YAudioPluginMB*>(chain->GetProcessor(0)->m_plugin.get());
        ASSERT_NE(mb, nullptr) << c.name;
        EXPECT_EQ(Narrow(mb->GetCategory()), c.category);
        // Six band plug-ins exist although only three bands are active. This is an assertion
        // because the loop below indexes all six.
        ASSERT_EQ(mb->GetBandPluginCount(), 6);
        EXPECT_EQ(mb->GetBandCount(), 3);
        for (int32_t b = 0; b < 6; ++b)
            EXPECT_EQ(Narrow(mb->GetBandPlugin(b).GetCategory()), c.category) << c.name << " band " << b;

        // The host-visible parameters stand first, in the order they were added; the band
        // switches, which the host does not see, follow later.
        std::vector<std::string> order = {"Dry/Wet", "Input gain", "Output gain", "Crossover type",
                                          "Crossover spectral resolution", "Band gain 1", "Band gain 6",
                                          "Band limit 1", "Band limit 5", "Band panorama 1"};
        // The trailing " - " matches the prefix of a band module's own parameters, and not family
        // names such as "Band gain 1".
        for (int32_t b = 1; b <= 6; ++b)
            order.push_back("Band " + std::to_string(b) + " - ");
        // Starting at -1 makes a missing first name fail too, since -1 is not greater than -1.
        int32_t previous = -1;
        for (const std::string& part : order)
        {
            const int32_t at = IndexOf(*chain, part);
            EXPECT_GT(at, previous) << c.name << ": " << part;
            // Taking the maximum keeps the last good position when a name is missing; otherwise -1
            // would loosen the check for the names after it.
            previous = std::max(previous, at);
        }
        // Both fragments must occur in the same name, which IndexOf cannot test. Band 6 is
        // inactive here, so this also shows that inactive bands list their parameters.
        bool bandParameter = false;
        for (int32_t i = 0; i < chain->GetRecordCount(); ++i)
        {
            const std::string name = Narrow(chain->GetParameterName(i, true));
            bandParameter = bandParameter || (name.find("Band 6 - ") != std::string::npos &&
                                              name.find(c.bandParameter) != std::string::npos);
        }
        EXPECT_TRUE(bandParameter) << c.name;
        EXPECT_GT(IndexOf(*chain, "Band mute 1"), previous) << c.name;
        EXPECT_GT(IndexOf(*chain, "Band bypass 6"), previous) << c.name;

        std::vector<float> left = Sine(4096, 0.3, 48.0), right = Sine(4096, 0.2, 60.0), outLeft(4096), outRight(4096);
        float* inputs[4] = {left.data(), right.data(), left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        // Eight blocks of 512 samples cover the 4096, with every channel pointer advanced by the
        // same offset.
        for (int32_t at = 0; at < 4096; at += 512)
        {
            float* in[4] = {inputs[0] + at, inputs[1] + at, inputs[2] + at, inputs[3] + at};
            float* out[2] = {outputs[0] + at, outputs[1] + at};
            adapter.ProcessAudio(in, out, 512);
        }
        // The sum of squares stays 0 for silence, so the threshold proves that signal reached the
        // left output.
        double energy = 0.0;
        for (float x : outLeft)
        {
            ASSERT_TRUE(std::isfinite(x)) << c.name;
            energy += static_cast<double>(x) * x;
        }
        EXPECT_GT(energy, 1.0) << c.name;
    }
}

// The multiband distortion's bands take the in-multiband variant: clip switches and compander,
// no level display.
TEST(YMultibandModulesTest, DistortionBandsTakeTheMultibandVariant)
{
    auto* mb = static_cast<YMultibandDistortionModule*>(YMultibandDistortionModule::Create(YTestPlugin::Record()));
    YModuleHost host(mb);
    for (int32_t b = 0; b < 6; ++b)
    {
        auto& band = static_cast<YDistortionModule&>(mb->GetBandPlugin(b));
        EXPECT_TRUE(band.m_inMultiband) << b;
        EXPECT_TRUE(band.m_clipSwitches) << b;
        EXPECT_TRUE(band.m_companderAvailable) << b;
        EXPECT_FALSE(band.m_levelDisplay) << b;
    }
}

// The temporary gain is taken back on the output by 1 over the mean "ratio1" of the active bands
// whose processor 1 is on.
TEST(YMultibandModulesTest, CompressorGateTempGainCompensationFollowsTheRatios)
{
    // The vectors on and ratios run in parallel, one entry per band from band 0, and must have
    // equal length.
    struct Case
    {
        const char* name;
        double tempGain;
        std::vector<bool> on;
        std::vector<double> ratios;
        double exponent;
    };
    // With the third band off, (2 + 6) / 2 = 4 gives 1/4; its ratio of 20 must not count. Ratios
    // 0.5, -1 and 2 average 0.5, and a mean below 1 leaves the exponent at 1. In the last case a
    // fourth band counted by mistake would raise the mean from 4 to 8 and give 0.125.
    const Case cases[] = {
        {"negative temporary gain", -3.0, {true, true, true}, {2.0, 6.0, 4.0}, 1.0},
        {"every processor 1 off", 6.0, {false, false, false}, {2.0, 6.0, 4.0}, 1.0},
        {"ratios 2 and 6, third off", 6.0, {true, true, false}, {2.0, 6.0, 20.0}, 0.25},
        {"mean below 1", 6.0, {true, true, true}, {0.5, -1.0, 2.0}, 1.0},
        {"mean 1.5 with an expander", 6.0, {true, true, true}, {0.5, 2.0, 2.0}, 1.0 / 1.5},
        {"inactive bands take no part", 6.0, {true, true, true, true}, {4.0, 4.0, 4.0, 20.0}, 0.25},
    };
    for (const Case& c : cases)
    {
        // A new module for each case keeps edits to the bands from carrying over into the next
        // one.
        auto* mb = static_cast<YMultibandCompressorGateModule*>(YMultibandCompressorGateModule::Create(YTestPlugin::Record()));
        YModuleHost host(mb);
        // The last case relies on this count: its fourth entry, band index 3, is inactive only
        // while three bands are active.
        ASSERT_EQ(mb->GetBandCount(), 3);
        for (size_t b = 0; b < c.on.size(); ++b)
        {
            auto& band = static_cast<YCompressorGateModule&>(mb->GetBandPlugin(static_cast<int32_t>(b)));
            Edit(band.m_processors[0].enabled, c.on[b] ? 1.0 : 0.0);
            // Edit takes a normalized value, so the plain ratio is converted through the
            // parameter's own range first.
            Edit(band.m_processors[0].ratio, band.m_processors[0].ratio.Value().ToNormalized(c.ratios[b]));
        }
        const int32_t temp = IndexOf(*mb, "Temporary gain");
        ASSERT_GE(temp, 0);
        host.Set(static_cast<YParameterDouble&>(*mb->GetParameterRecord(temp).parameter), c.tempGain);
        // The input is silent because the expected exponent depends on the settings alone, not on
        // signal level.
        host.Run(std::vector<float>(1024, 0.0f));
        EXPECT_NEAR(mb->GetCompensationExponent(), c.exponent, 1e-12) << c.name;
    }
}
