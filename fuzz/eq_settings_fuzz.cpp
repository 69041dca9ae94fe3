// Loads arbitrary bytes as a text XML document and then as the level-dependent equalizer's "Eq"
// element (bands, their dynamics records, areas and side filters), as a preset or the plug-in's
// state reaches it: every input must end in loaded settings or in a YException, never in a crash.
// Loaded settings lie within the ranges the bands' parameters and the signal path take, rebuild
// and process a block, and save and load again to the same values.
#include "dsp/dynamiceq/YLevelBandDynamicsEqualizer.h"
#include "dsp/eq/YLevelBand.h"
#include "fuzz/FuzzSupport.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <memory>

namespace
{

// Both ends are included, and a NaN fails since each comparison with it is false; the range checks
// below therefore reject NaN without a separate test, and infinities too where the bounds are
// finite.
bool Within(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// Both the loaded and the reloaded equalizer are built through this constructor, so they start
// alike and any difference after loading comes from the settings.
struct Equalizer
{
    Equalizer()
    {
        // CheckBands demands exactly this many bands, so the two fives have to change together.
        eq.m_bandCount = 5;
        eq.m_bandParameters.Create(eq, YString());
        eq.CreateBands(false);
        // The side filters are created before any settings are loaded; CheckBands later
        // dereferences their frequencies and slopes.
        eq.CreateHighPass(nullptr, YString("Eq"));
        eq.CreateLowPass(nullptr, YString("Eq"));
    }
    YLevelBandDynamicsEqualizer eq;
};

// Runs on the first load and again on the reload. The size check comes first and also protects the
// comparison loop of the entry point, which indexes both band lists with one counter.
void CheckBands(YLevelBandDynamicsEqualizer& eq)
{
    BRV_FUZZ_CHECK(eq.m_bands.size() == 5);
    for (const std::unique_ptr<EqBand>& b : eq.m_bands)
    {
        // The cast is unchecked and relies on CreateBands having made every entry a YLevelBand.
        const YLevelBand& band = static_cast<const YLevelBand&>(*b);
        BRV_FUZZ_CHECK(Within(band.m_x, YEqGraph::kMinX, YEqGraph::kMaxX));
        BRV_FUZZ_CHECK(Within(band.m_y, YEqGraph::kMinY, YEqGraph::kMaxY));
        BRV_FUZZ_CHECK(Within(band.m_width, 0.0, 1.0));
        // The type is an index, so the count itself is already out of range, whereas the order may
        // reach 15 and the harmonics count may equal its maximum.
        BRV_FUZZ_CHECK(band.m_type >= 0 && band.m_type < YLevelBand::kLevelTypeCount);
        BRV_FUZZ_CHECK(band.m_order >= 0 && band.m_order <= 15);
        BRV_FUZZ_CHECK(band.m_harmonicsMaxCount >= 0 && band.m_harmonicsMaxCount <= EqBand::kHarmonicCount);
        BRV_FUZZ_CHECK(Within(band.m_harmonicsDepth, -1.0, 1.0));
        BRV_FUZZ_CHECK(Within(band.m_harmonicsSemitones, 1.0, 48.0));
        BRV_FUZZ_CHECK(Within(band.m_dynamicGain, -24.0, 24.0));
        const YLevelBandDynamics& d = band.m_dynamics;
        BRV_FUZZ_CHECK(Within(d.m_attack, 0.0, YLevelBandDynamics::kMaxAttack));
        BRV_FUZZ_CHECK(Within(d.m_release, 0.0, YLevelBandDynamics::kMaxRelease));
        BRV_FUZZ_CHECK(Within(d.m_rmsLength, 0.0, YLevelBandDynamics::kMaxRmsLength));
        BRV_FUZZ_CHECK(Within(d.m_peakHold, 0.0, YLevelBandDynamics::kMaxPeakHold));
        BRV_FUZZ_CHECK(Within(d.m_detectorDelay, 0.0, YLevelBandDynamics::kMaxDetectorDelay));
        BRV_FUZZ_CHECK(Within(d.m_threshold, 0.0, 1.0) && Within(d.m_levelGain, -24.0, 24.0));
        BRV_FUZZ_CHECK(Within(d.m_linkChannels, 0.0, 1.0) && Within(d.m_transient, 0.0, 1.0));
        BRV_FUZZ_CHECK(Within(d.m_highPassWidth, 0.0, 1.0) && Within(d.m_lowPassWidth, 0.0, 1.0));
        BRV_FUZZ_CHECK(Within(d.m_highPass, YEqGraph::kMinX, YEqGraph::kMaxX));
        BRV_FUZZ_CHECK(Within(d.m_lowPass, YEqGraph::kMinX, YEqGraph::kMaxX));
        BRV_FUZZ_CHECK(Within(d.m_gainShapeShift, -1.0, 1.0) && Within(d.m_gainShapeScale, -10.0, 10.0));
        BRV_FUZZ_CHECK(d.m_mode >= 0 && d.m_mode <= 2 && d.m_shape >= 0 && d.m_shape <= 2);
        // A grid without rows passes; a NaN cell fails, as in Within.
        for (int32_t r = 0; r < d.m_linkGrid.RowCount(); ++r)
            for (float cell : d.m_linkGrid.Row(r))
                BRV_FUZZ_CHECK(cell >= 0.0f && cell <= 1.0f);
    }
    BRV_FUZZ_CHECK(Within(*eq.m_highPassFrequency, YEqGraph::kMinX, YEqGraph::kMaxX));
    BRV_FUZZ_CHECK(Within(*eq.m_lowPassFrequency, YEqGraph::kMinX, YEqGraph::kMaxX));
    BRV_FUZZ_CHECK(*eq.m_highPassSlope >= 0 && *eq.m_highPassSlope <= YEqGraph::kMaxSlope);
    BRV_FUZZ_CHECK(*eq.m_lowPassSlope >= 0 && *eq.m_lowPassSlope <= YEqGraph::kMaxSlope);
}

// A rebuild and one block of a stereo sine through everything the settings switch on.
void Exercise(YLevelBandDynamicsEqualizer& eq)
{
    // The channel count here, the number of states and the last argument of ProcessBands must
    // agree. The states are reset only after the rebuild, before the first sample.
    eq.SetupChannels(2, 48000.0);
    YBandChannelStateList states;
    states.Resize(2, true);
    eq.Rebuild();
    for (YBandChannelState* state : states)
        eq.ResetState(*state);
    float left[256];
    float right[256];
    for (int32_t i = 0; i < 256; ++i)
    {
        // At 48000 Hz a step of 0.05 radians is about 382 Hz, so 256 samples hold roughly two
        // periods. The right channel is the left inverted, so the two sum to silence while each
        // peaks near 0.5.
        left[i] = 0.5f * static_cast<float>(std::sin(0.05 * i));
        right[i] = -left[i];
    }
    float* io[2] = {left, right};
    // One pointer array serves as all three buffer arguments, so the call has to cope with buffers
    // that alias. The output is not compared with anything.
    eq.ProcessBands(states, io, io, io, 256, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXMLNode root;
    try
    {
        YMemoryStream stream;
        AttachInput(stream, data, size);
        root.ReadXML(stream);
    }
    catch (const YException&)
    {
        return 0;
    }
    Equalizer loaded;
    try
    {
        // Flags of 0 load from the node; kSave below writes to it.
        loaded.eq.SerializeGraph(YStoreContext{0, &root});
    }
    catch (const YException&)
    {
        return 0;
    }
    // Ranges are checked before processing, so a bad value stops at its own check and not
    // somewhere in the signal path.
    CheckBands(loaded.eq);
    Exercise(loaded.eq);

    YXMLNode saved(nullptr, YString::FromLiteral("Eq"));
    // Saving and reloading stand outside any try block: settings that loaded once must do so
    // again, and an exception here ends the run as a failure.
    loaded.eq.SerializeGraph(YStoreContext{YStoreContext::kSave, &saved});
    Equalizer again;
    again.eq.SerializeGraph(YStoreContext{0, &saved});
    CheckBands(again.eq);
    for (std::size_t k = 0; k < loaded.eq.m_bands.size(); ++k)
    {
        const YLevelBand& a = static_cast<const YLevelBand&>(*loaded.eq.m_bands[k]);
        const YLevelBand& b = static_cast<const YLevelBand&>(*again.eq.m_bands[k]);
        BRV_FUZZ_CHECK(a.m_enabled == b.m_enabled && a.m_type == b.m_type && a.m_order == b.m_order);
        // Whole numbers and flags must match exactly, but these doubles may differ by 1e-9: 0.5
        // against 0.5000000005 passes, 0.5 against 0.500000002 fails.
        BRV_FUZZ_CHECK(std::fabs(a.m_x - b.m_x) <= 1e-9 && std::fabs(a.m_y - b.m_y) <= 1e-9);
        BRV_FUZZ_CHECK(std::fabs(a.m_dynamicGain - b.m_dynamicGain) <= 1e-9);
        BRV_FUZZ_CHECK(a.m_dynamics.m_mode == b.m_dynamics.m_mode && a.m_dynamics.m_shape == b.m_dynamics.m_shape);
    }
    BRV_FUZZ_CHECK(*loaded.eq.m_highPassSlope == *again.eq.m_highPassSlope);
    BRV_FUZZ_CHECK(*loaded.eq.m_lowPassSlope == *again.eq.m_lowPassSlope);
    return 0;
}
