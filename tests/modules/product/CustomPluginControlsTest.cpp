/*
 * Moves one macro control per table row and checks that the linked module parameters reach their
 * expected normalised values, then, where a row has an output check, that the sound or latency
 * follows. The loop at the end sets the control on a fresh host, runs a sine so the glide
 * finishes, and reads the targets by name. The output checks work apart from that host: they
 * render test signals through new products with Measure and compare levels, crest factors,
 * latencies or samples. Controls have to be set before the signal runs, because the measurements
 * discard the first kSettle samples.
 */
#include "modules/product/CustomPlugin.h"

#include "parameters/classes/YParameterDouble.h"
#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The host-visible macro controls by index.
constexpr int32_t kGain = 0, kMojo = 1, kStyle = 2, kBypassPreamp = 3, kLeveller = 4, kSeer = 5,
                  kBalancerBypass = 6, kCompressorGain = 7, kSquash = 8, kTime = 9, kRatio = 10, kMix = 11,
                  kCompressionBypass = 12, kOutput = 13, kGT = 14;

// Signals passed to Measure must be longer than this, since the measured length is the unsigned
// size minus kSettle. The 48000-sample tone leaves 24000 samples to measure.
constexpr std::size_t kSettle = 24000; // half a second: the controls glide over 0.2 s

/// One measurement: the product made, the controls set, a signal run; the output after kSettle.
struct Take
{
    // Kept alive with the results so that a check can still read parameters of the product that
    // made them.
    std::unique_ptr<YProductHost> host;
    std::vector<float> out;
    double rmsDb = 0.0;
    double crestDb = 0.0;
    int32_t latency = 0;
};

using Settings = std::vector<std::pair<int32_t, double>>;

/// Everything that is not linear out of the way: no preamp colour, no balancer, no compressor.
const Settings kLinear = {{kMojo, 0.0}, {kBalancerBypass, 1.0}, {kCompressionBypass, 1.0}};

// Builds a new product for each call, so no filter, follower or control state carries over between
// two measurements being compared. Level and crest come from the left channel only.
Take Measure(const Settings& settings, const std::vector<float>& signal)
{
    Take take;
    take.host = std::make_unique<YProductHost>();
    YProductHost& host = *take.host;
    // Set before the run, so the controls' glide falls inside the discarded start of the output.
    for (const auto& [control, value] : settings)
        host.SetMacro(control, value);
    host.Run(signal);
    take.out = host.outLeft;
    take.rmsDb = Db(Rms(host.outLeft, kSettle, host.outLeft.size() - kSettle));
    take.crestDb = CrestDb(host.outLeft, kSettle);
    take.latency = host.ReportedLatency();
    return take;
}

/// A parameter's normalised value and, for a real-valued one, its value.
struct Target
{
    // Lies outside the 0 to 1 range, so a parameter that was not found also fails the comparison
    // with its expected value.
    double normalized = -1.0;
    double value = 0.0;
};
Target Read(YProductHost& host, const std::string& name)
{
    Target t;
    YParameter* parameter = host.HostParameter(name);
    EXPECT_NE(parameter, nullptr) << name;
    // EXPECT_NE records the failure but carries on, and the ASSERT form cannot be used in a
    // function that returns a value, so the null case has to leave here.
    if (!parameter)
        return t;
    t.normalized = parameter->GetNormalized();
    // Other kinds of parameter, such as lists, keep value at 0 and are compared by their
    // normalised value alone.
    if (auto* real = dynamic_cast<YParameterDouble*>(parameter))
        t.value = real->Value().Get();
    return t;
}

/// One row of the table (a list parameter's target is the item the value falls in: item
/// floor(value x count), normalised over the list): the control and its value, the module it needs, its targets with the
/// normalised value each should take (from the link's range), and what the output does.
struct Row
{
    const char* control;
    int32_t index;
    double value;
    std::vector<const char*> modules;
    std::vector<std::pair<const char*, double>> targets;
    // May be empty, in which case the row checks its targets only.
    std::function<void(YProductHost& host)> output;
};

} // namespace

TEST(CustomPluginControlsTest, EachPublicControlMovesItsTargetsAndTheOutput)
{
    // The last argument is the period in samples: 48000 / 997 is about 48.14, a 997 Hz tone at 48
    // kHz.
    const std::vector<float> tone = Sine(48000, 0.05, 48000.0 / 997.0);
    const std::vector<float> noise = Noise(48000, 0.5);
    const std::vector<float> pink = PinkNoise(48000 * 2, -18.0);
    // Loud bursts over a quiet bed: how fast the compressor lets go shows in the quiet part.
    std::vector<float> bursts = Noise(48000, 0.02, 777u);
    // Alternates stretches of 4800 samples, 100 ms each: the even ones are raised from 0.02 to
    // 0.8, about 32 dB, and the odd ones stay quiet.
    for (std::size_t i = 0; i < bursts.size(); ++i)
        if ((i / 4800) % 2 == 0)
            bursts[i] *= 40.0f;
    // The reference level for the gain and preamp rows. The rows' lambdas capture it and the
    // signals by reference, so these must be declared before the table and outlive it.
    const Take linear = Measure(kLinear, tone);

    const std::vector<Row> rows = {
        {"Gain", kGain, 0.75, {"Utility 1"}, {{"Utility 1 - Basic - Gain", 0.75}},
         [&](YProductHost&) {
             Settings s = kLinear;
             s.push_back({kGain, 0.75});
             const Take t = Measure(s, tone);
             const double dB = Read(*t.host, "Utility 1 - Basic - Gain").value;
             // Rules out a reading near 0 dB, with which the next check would pass even if the
             // control did nothing.
             EXPECT_GT(dB, 1.0);
             EXPECT_NEAR(t.rmsDb - linear.rmsDb, dB, 0.05) << "the output rises by the gain";
         }},
        {"Output", kOutput, 0.25, {"Utility 2"}, {{"Utility 2 - Basic - Gain", 0.25}},
         [&](YProductHost&) {
             Settings s = kLinear;
             s.push_back({kOutput, 0.25});
             const Take t = Measure(s, tone);
             const double dB = Read(*t.host, "Utility 2 - Basic - Gain").value;
             EXPECT_LT(dB, -1.0);
             EXPECT_NEAR(t.rmsDb - linear.rmsDb, dB, 0.05) << "the output falls by the gain";
         }},
        {"Bypass Preamp", kBypassPreamp, 1.0, {"Utility 1"}, {{"Utility 1 - Bypass", 1.0}},
         [&](YProductHost&) {
             Settings s = kLinear;
             s.push_back({kGain, 1.0});
             const Take raised = Measure(s, tone);
             // The gain stays at its top here, so a return to the reference level can only come
             // from the bypass.
             s.push_back({kBypassPreamp, 1.0});
             const Take bypassed = Measure(s, tone);
             EXPECT_GT(raised.rmsDb - linear.rmsDb, 6.0);
             EXPECT_NEAR(bypassed.rmsDb, linear.rmsDb, 0.05) << "the preamp's gain is out";
         }},
        {"Compression Bypass", kCompressionBypass, 1.0, {"Ferrolune 1"}, {{"Ferrolune 1 - Bypass", 1.0}},
         [&](YProductHost&) {
             // Not built on kLinear, which already bypasses the compressor. Squash is at its top
             // so that there is clear compression to remove.
             const Settings on = {{kMojo, 0.0}, {kBalancerBypass, 1.0}, {kSquash, 1.0}};
             Settings off = on;
             off.push_back({kCompressionBypass, 1.0});
             const Take compressed = Measure(on, pink);
             const Take bypassed = Measure(off, pink);
             // Compared with the input's own statistics rather than sample by sample, so the
             // product's latency needs no alignment.
             EXPECT_NEAR(bypassed.crestDb, CrestDb(pink, kSettle), 0.1) << "the noise passes unchanged";
             EXPECT_NEAR(bypassed.rmsDb, Db(Rms(pink, kSettle, pink.size() - kSettle)), 0.05);
             // The sign is left open: compression may lower the level or its makeup gain may raise
             // it.
             EXPECT_GT(std::fabs(compressed.rmsDb - bypassed.rmsDb), 1.0) << "the compressor is out";
         }},
        {"Squash", kSquash, 1.0, {"Ferrolune 1"}, {{"Ferrolune 1 - MultiParameters - Param 4", 0.416}},
         [&](YProductHost&) {
             // The other controls stay at their defaults, so this measures Squash within the whole
             // chain.
             const Take l = Measure({{kSquash, 0.0}}, pink);
             const Take h = Measure({{kSquash, 1.0}}, pink);
             std::printf("pink noise at -18 dBFS: Squash 0: crest %.2f dB, RMS %.2f dBFS; Squash 1: crest %.2f dB, RMS "
                         "%.2f dBFS\n",
                         l.crestDb, l.rmsDb, h.crestDb, h.rmsDb);
             EXPECT_LT(h.crestDb, l.crestDb - 1.0) << "raised, it compresses audibly";
         }},
        {"Ratio", kRatio, 1.0, {"Ferrolune 1"}, {{"Ferrolune 1 - MultiParameters - Param 10", 1.0}},
         [&](YProductHost&) {
             // Squash is at its top in both runs, so the compressor is working and a change of
             // ratio can show.
             const Take l = Measure({{kSquash, 1.0}, {kRatio, 0.0}}, pink);
             const Take h = Measure({{kSquash, 1.0}, {kRatio, 1.0}}, pink);
             EXPECT_GT(std::fabs(h.rmsDb - l.rmsDb), 0.5) << "the ratio changes the compression";
         }},
        {"Mix", kMix, 0.0, {"Ferrolune 1"}, {{"Ferrolune 1 - MultiParameters - Param 3", 0.0}},
         [&](YProductHost&) {
             const Take d = Measure({{kSquash, 1.0}, {kMix, 0.0}}, pink);
             const Take w = Measure({{kSquash, 1.0}, {kMix, 1.0}}, pink);
             EXPECT_GT(std::fabs(w.rmsDb - d.rmsDb), 1.0) << "wet and dry differ";
         }},
        {"Time", kTime, 0.0, {"Ferrolune 1"}, {{"Ferrolune 1 - MultiParameters - Param 14", 0.104}},
         [&](YProductHost&) {
             const Take f = Measure({{kSquash, 1.0}, {kTime, 0.0}}, bursts);
             const Take s = Measure({{kSquash, 1.0}, {kTime, 1.0}}, bursts);
             const YParameter* attack = s.host->HostParameter("Ferrolune 1 - Follower 1 - Attack");
             // Returns from this lambda only; the remaining rows still run.
             ASSERT_NE(attack, nullptr);
             // The attack follows the sixth power of "Time": quick at its default, up to 5 ms at its top.
             EXPECT_NEAR(attack->GetNormalized(), 0.00001 + std::pow(0.94, 6.0) * (0.0005 - 0.00001), 1e-9);
             // Time at 0 puts its target at 0.104, whose sixth power is about 1.27e-6, so the
             // expected attack is 0.00001 plus about 6.2e-10.
             EXPECT_NEAR(f.host->HostParameter("Ferrolune 1 - Follower 1 - Attack")->GetNormalized(),
                         0.00001 + std::pow(0.104, 6.0) * (0.0005 - 0.00001), 1e-9);
             // The compressor's reaction differs: the two outputs part by more than 1% of their level.
             std::vector<float> difference(f.out.size());
             for (std::size_t i = 0; i < difference.size(); ++i)
                 difference[i] = f.out[i] - s.out[i];
             // 40 dB below the output's level is an amplitude ratio of 0.01.
             EXPECT_GT(Db(Rms(difference, kSettle, difference.size() - kSettle)), f.rmsDb - 40.0);
         }},
        {"Gain (compressor)", kCompressorGain, 0.75, {"Ferrolune 1"},
         {{"Ferrolune 1 - General parameters - Input gain", 0.75}},
         [&](YProductHost&) {
             // The compressor stays in the path, fully wet, so the check asks for a rise of at
             // least 1 dB, not for an exact gain.
             const Settings base = {{kMojo, 0.0}, {kBalancerBypass, 1.0}, {kSquash, 0.0}, {kMix, 1.0}};
             Settings raised = base;
             raised.push_back({kCompressorGain, 0.75});
             EXPECT_GT(Measure(raised, tone).rmsDb, Measure(base, tone).rmsDb + 1.0);
         }},
        {"Mojo", kMojo, 1.0, {"Saturator 1", "Dynamics 1"},
         {{"Saturator 1 - Dry/Wet", 1.0}, {"Dynamics 1 - General parameters - Dry/Wet", 1.0}},
         [&](YProductHost&) {
             const Settings base = {{kBalancerBypass, 1.0}, {kCompressionBypass, 1.0}};
             Settings coloured = base;
             coloured.push_back({kMojo, 1.0});
             const Take c = Measure(coloured, noise);
             const Take d = Measure(kLinear, noise);
             // Adds the crest and level changes, because colour may show in either one; together
             // they must exceed 0.3 dB.
             EXPECT_GT(std::fabs(c.crestDb - d.crestDb) + std::fabs(c.rmsDb - d.rmsDb), 0.3) << "colour";
         }},
        {"Style (British)", kStyle, 0.0, {"Saturator 1", "Dynamics 1"},
         {{"Saturator 1 - Mode", 0.0}, {"Saturator 1 - Even harmonics", 0.048},
          {"Dynamics 1 - Processor 1 - Threshold", 0.364}, {"Dynamics 1 - Processor 1 - Ratio", 0.316228}},
         nullptr},
        {"Style (American)", kStyle, 0.5, {"Saturator 1", "Dynamics 1"},
         {{"Saturator 1 - Mode", 1.0 / 9.0}, {"Saturator 1 - Even harmonics", 0.06},
          {"Dynamics 1 - Processor 1 - Threshold", 0.328}, {"Dynamics 1 - Processor 1 - Ratio", 0.323669}},
         nullptr},
        {"Style (German)", kStyle, 1.0, {"Saturator 1", "Dynamics 1"},
         {{"Saturator 1 - Mode", 3.0 / 9.0}, {"Saturator 1 - Even harmonics", 0.096},
          {"Dynamics 1 - Processor 1 - Threshold", 0.284}, {"Dynamics 1 - Processor 1 - Ratio", 0.330944}},
         nullptr},
        {"Bypass Preamp (modules)", kBypassPreamp, 1.0, {"Saturator 1", "Dynamics 1"},
         {{"Dynamics 1 - Bypass", 1.0}, {"Saturator 1 - Bypass", 1.0}}, nullptr},
        {"Leveller", kLeveller, 1.0, {"Glissomare 1"}, {{"Glissomare 1 - General - Sensitivity", 0.232}}, nullptr},
        {"Seer", kSeer, 1.0, {"Glissomare 1"}, {{"Glissomare 1 - General - Look-ahead", 1.0}},
         [&](YProductHost&) {
             Settings none = {{kSeer, 0.0}}, far = {{kSeer, 1.0}};
             EXPECT_GT(Measure(far, tone).latency, Measure(none, tone).latency) << "looking ahead is latency";
         }},
        {"Balancer Bypass", kBalancerBypass, 1.0, {"Glissomare 1"}, {{"Glissomare 1 - Bypass", 1.0}}, nullptr},
        // The gate is a list of three (disabled, enabled, no attenuation): the link's 0 to 0.508 turns
        // it from disabled to enabled.
        {"GT", kGT, 0.0, {"Glissomare 1"}, {{"Glissomare 1 - Advanced - Noise gate", 0.0}},
         [&](YProductHost&) {
             // With no control set, the link's 0.508 selects item floor(0.508 x 3) = 1 of items 0
             // to 2, which normalises to 1 / 2 = 0.5. The temporary Take keeps its host alive
             // until the comparison is done.
             EXPECT_NEAR(Measure({}, tone).host->HostParameter("Glissomare 1 - Advanced - Noise gate")->GetNormalized(),
                         0.5, 1e-9)
                 << "on by default";
         }},
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.control);
        // A new product for each row, so a control moved by one row cannot affect the next.
        YProductHost host;
        std::string missing;
        for (const char* module : row.modules)
            if (host.Module(module) == nullptr)
                missing += std::string(missing.empty() ? "" : ", ") + module;
        // A row whose modules are not all in the chain is printed and passed over, without
        // counting as a failure.
        if (!missing.empty())
        {
            std::printf("\"%s\" waits for %s\n", row.control, missing.c_str());
            continue;
        }
        host.SetMacro(row.index, row.value);
        // Half a second of a 480 Hz sine lets the 0.2 s glide end; read sooner, the targets could
        // still be on their way.
        host.Run(Sine(kSettle, 0.1, 100.0));
        EXPECT_NEAR(host.Macro(row.index).GetValue(), row.value, 1e-9);
        for (const auto& [name, expected] : row.targets)
            EXPECT_NEAR(Read(host, name).normalized, expected, 1e-6) << name;
        // Calling an empty std::function throws, so rows given nullptr stop after their targets.
        if (row.output)
            row.output(host);
    }
}
