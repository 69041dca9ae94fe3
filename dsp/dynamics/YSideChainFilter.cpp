/*
 * Filters a dynamics processor's detector signal block by block, and designs, stores and resets
 * what that needs. Settings change through SetDefaults and Serialize, which design nothing; Setup
 * and Update turn them into coefficients and run flags, and Process reads only the result.
 * Coefficients and switches live in the filter and are shared by its channels, while the recursive
 * memories come in with the caller's channel object. The equalizer is the exception to direct use:
 * Process runs a private copy of its design, refreshed only when its lock is free. ReserveBlocks
 * and ReserveChannel belong before processing, so that the audio thread need not allocate.
 */
#include "dsp/dynamics/YSideChainFilter.h"

#include "dsp/dynamics/YLoudnessWeighting.h"

#include "foundation/containers/YBufferPool.h"
#include "foundation/core/YTryLock.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"
#include "runtime/xml/YStoreContext.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{

// One row of the prefilter table, turned into coefficients by both Setup and DesignForRate; the
// two must read it alike, since a filter may take its sections from either.
struct SectionDesign
{
    // One of YBiquadFilter's type constants, handed to Set unchanged.
    int32_t type;
    // Decimal logarithm of the frequency in Hz.
    double logFrequency;
    double q;
    // Zero for the high-pass row, which has no gain of its own.
    double gainDb;
};

// The equal-loudness style prefilter.
constexpr SectionDesign kPrefilterDesign[4] = {
    {YBiquadFilter::kHighPass, 1.973123, 0.273167, 0.0},
    {YBiquadFilter::kLowShelf, 1.347759, 0.457839, -17.494531},
    {YBiquadFilter::kPeak, 3.137128, 2.248291, -3.0},
    {YBiquadFilter::kHighShelf, 3.805944, 0.41, 13.152},
};

struct AllPassDesign
{
    double frequency;
    double q;
};

// Sections 0, 2, 4, 6 form the in-phase chain, 1, 3, 5, 7 the chain 90 degrees behind it.
constexpr AllPassDesign kSplitterDesign[8] = {
    {11629.519168, 0.089854}, {14284.124297, 0.186869}, {13678.52373, 0.282245},  {16529.744963, 0.106929},
    {10391.091572, 0.365443}, {15265.468762, 0.432385}, {72.411621, 0.289566},    {222.787805, 0.342432},
};

// The splitter's phase difference holds over the audio band at this rate; the sections are not
// redesigned for other rates.
constexpr double kSplitterRate = 44100.0;

// Makes a section return its input: with b0 at 1 and the other coefficients at 0, neither past
// input nor past output contributes. The coefficients are written directly instead of through Set,
// so the section is marked as changed here.
void MakeIdentity(YBiquadFilter& section) noexcept
{
    section.m_b0 = 1.0;
    section.m_fb1 = 0.0;
    section.m_b1 = 0.0;
    section.m_fb2 = 0.0;
    section.m_b2 = 0.0;
    section.m_changed = 1;
}

// Saving writes nothing for false, which is why loading must read an absent attribute as false.
// GetAttribute takes no key: it relies on the HasAttribute call just before it, so the two must
// stay together.
void StoreBool(YXMLNode& node, const char* name, bool& value, bool save)
{
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
    if (save)
    {
        if (value)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(1)));
    }
    else
        value = node.HasAttribute(key) ? node.GetAttribute().GetBool() : false;
}

// An absent number means its default, so both directions must be given the same defaultValue. With
// a default of 20, a value of 20 is not written and loads as 20 again, while 20.5 is written.
void StoreDouble(YXMLNode& node, const char* name, double& value, double defaultValue, bool save)
{
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
    if (save)
    {
        if (std::fabs(value - defaultValue) >= 1e-10)
            node.SetAttribute(key, YVariant(value));
    }
    else
        value = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
}

} // namespace

YSideChainFilter::YSideChainFilter()
{
    ReserveBlocks(kScratchLength);
    // Two prefilter sections at a time may run as one fourth-order pair.
    YBiquadFilter::AllowPairs(m_prefilter, m_prefilterCount);
    YBiquadFilter::AllowPairs(m_ituPrefilter, m_ituCount);
    // The equalizer keeps pointers to these four members, so the filter must stay at one address
    // for its whole life; its copy operations are deleted for that reason.
    m_eq.m_highPassFrequency = &m_eqHighPassFrequency;
    m_eq.m_highPassSlope = &m_eqHighPassSlope;
    m_eq.m_lowPassFrequency = &m_eqLowPassFrequency;
    m_eq.m_lowPassSlope = &m_eqLowPassSlope;
}

void YSideChainFilter::Init()
{
    SetDefaults();
    m_eq.m_bandCount = 6;
    m_eq.m_parallel = 0;
    m_eq.m_combinationMode = 0;
    // Parameters are created only while there are none, so another Init keeps the existing ones.
    if (m_eq.m_parameters.m_bands.empty())
        m_eq.m_parameters.Create(m_eq, YString());
    m_eq.CreateBands();
    m_sampleRate = 0.0;
}

// Changes settings only: the low-pass and high-pass keep their coefficients and run flags until
// the next Update.
void YSideChainFilter::SetDefaults() noexcept
{
    m_enabled = false;
    m_minFrequency = kDefaultMinFrequency;
    m_maxFrequency = kDefaultMaxFrequency;
    m_resonance = kDefaultResonance;
    m_maxQ = kDefaultMaxQ;
    m_gain = kDefaultGain;
    m_psychoAcoustic = false;
    m_itu1770 = false;
    m_threePhase = false;
}

void YSideChainFilter::Serialize(const YStoreContext& context, bool withFrequencies)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    StoreBool(node, "EnabledSideChain", m_enabled, save);
    if (withFrequencies)
    {
        StoreDouble(node, "SideChainMinF", m_minFrequency, kDefaultMinFrequency, save);
        StoreDouble(node, "SideChainMaxF", m_maxFrequency, kDefaultMaxFrequency, save);
        StoreDouble(node, "SideChainResonance", m_resonance, kDefaultResonance, save);
        StoreDouble(node, "SideChainMaxQ", m_maxQ, kDefaultMaxQ, save);
        StoreDouble(node, "SideChainGain", m_gain, kDefaultGain, save);
    }
    StoreBool(node, "DynamicsPsychoAcousticPrefiltering", m_psychoAcoustic, save);
    StoreBool(node, "DynamicsPsychoAcousticPrefilteringITU1770", m_itu1770, save);
    StoreBool(node, "ThreePhaseFiltering", m_threePhase, save);
    // Must come before the test below: on loading, this call sets the switch that decides whether
    // the equalizer's sub-item is read.
    StoreBool(node, "SideChainEqEnabled", m_eqEnabled, save);
    if (m_eqEnabled)
    {
        m_eq.SerializeGraph(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("SideChainEq"))));
        // Makes the running design here, where allocation is allowed, so that TakeDesign in
        // Process finds its room ready.
        m_eq.ReserveDesign();
    }
}

void YSideChainFilter::Setup(double sampleRate) noexcept
{
    m_sampleRate = sampleRate;
    // Below 1 Hz nothing is designed, the equalizer included: it keeps its rate and its pending
    // rebuild.
    if (sampleRate < 1.0)
        return;
    m_eq.Setup(1, sampleRate);
    for (int32_t s = 0; s < m_prefilterCount; ++s)
    {
        const SectionDesign& d = kPrefilterDesign[s];
        const double f = std::pow(10.0, d.logFrequency);
        // A corner above half the rate cannot be designed, so the section passes the signal
        // through. The last row lies near 6397 Hz: at a rate of 8000 it exceeds 4000 and becomes
        // the identity, at 44100 it is designed.
        if (f > sampleRate * 0.5)
            MakeIdentity(m_prefilter[s]);
        else
            m_prefilter[s].Set(d.type, d.gainDb, f, sampleRate, d.q);
    }
    YLoudnessWeighting::Design(m_ituPrefilter, sampleRate);
    SetupPhaseSplitter(m_splitter);
    Update(sampleRate);
}

void YSideChainFilter::DesignForRate(double sampleRate, RateDesign& design) noexcept
{
    design.sampleRate = sampleRate;
    for (std::size_t s = 0; s < std::size(design.prefilter); ++s)
    {
        const SectionDesign& d = kPrefilterDesign[s];
        const double f = std::pow(10.0, d.logFrequency);
        // Only the flag is set for such a section and its coefficients stay undesigned; the Setup
        // that takes this design must test the flag before taking the section.
        design.prefilterIdentity[s] = f > sampleRate * 0.5;
        if (!design.prefilterIdentity[s])
            design.prefilter[s].Set(d.type, d.gainDb, f, sampleRate, d.q);
    }
    YLoudnessWeighting::Design(design.ituPrefilter, sampleRate);
    SetupPhaseSplitter(design.splitter);
}

void YSideChainFilter::Setup(double sampleRate, const RateDesign& design) noexcept
{
    // The rates must match exactly. A default-constructed design holds rate 0, so it also ends up
    // in the full Setup.
    if (sampleRate < 1.0 || design.sampleRate != sampleRate)
    {
        Setup(sampleRate);
        return;
    }
    m_sampleRate = sampleRate;
    m_eq.Setup(1, sampleRate);
    // A section above half the rate is made the identity in place, as Setup makes it.
    for (int32_t s = 0; s < m_prefilterCount; ++s)
        if (design.prefilterIdentity[s])
            MakeIdentity(m_prefilter[s]);
        else
            m_prefilter[s].TakeDesign(design.prefilter[s]);
    for (std::size_t s = 0; s < std::size(m_ituPrefilter); ++s)
        m_ituPrefilter[s].TakeDesign(design.ituPrefilter[s]);
    for (std::size_t s = 0; s < std::size(m_splitter); ++s)
        m_splitter[s].TakeDesign(design.splitter[s]);
    // The two corner filters depend on this filter's own settings as well as the rate, so a shared
    // design cannot hold them.
    Update(sampleRate);
}

void YSideChainFilter::Update(double sampleRate) noexcept
{
    m_sampleRate = sampleRate;
    // Clearing the flags is enough to bypass both filters; their old coefficients remain but are
    // not run.
    if (!m_enabled)
    {
        m_lowPassOn = false;
        m_highPassOn = false;
        return;
    }
    if (std::fabs(m_maxFrequency - kDefaultMaxFrequency) < 1.0)
        m_lowPassOn = false;
    else
    {
        // Keeps the corner just below half the rate. At 32000 the limit is 15968 Hz, so a corner
        // of 18000 switches the low-pass off, while at 44100 (limit 22005.9) it runs.
        m_lowPassOn = m_maxFrequency <= 0.499 * sampleRate;
        if (m_lowPassOn)
            m_lowPass.Set(YBiquadFilter::kLowPass, 0.0, m_maxFrequency, sampleRate, m_resonance);
    }
    // A corner of 20.5 Hz counts as the default and leaves the high-pass off; 21 Hz is a full 1 Hz
    // away and turns it on.
    if (std::fabs(kDefaultMinFrequency - m_minFrequency) < 1.0)
        m_highPassOn = false;
    else
    {
        m_highPassOn = m_minFrequency <= 0.499 * sampleRate;
        if (m_highPassOn)
            m_highPass.Set(YBiquadFilter::kHighPass, 0.0, m_minFrequency, sampleRate, m_maxQ);
    }
}

void YSideChainFilter::SetupPhaseSplitter(YBiquadFilter* sections)
{
    for (int32_t s = 0; s < 8; ++s)
        sections[s].Set(YBiquadFilter::kAllPass, 0.0, kSplitterDesign[s].frequency, kSplitterRate, kSplitterDesign[s].q);
}

void YSideChainFilter::ResetChannel(YSideChainChannel& channel) noexcept
{
    channel.lowPassState = YBiquadState{};
    channel.highPassState = YBiquadState{};
    std::fill(std::begin(channel.prefilterStates), std::end(channel.prefilterStates), YBiquadState{});
    std::fill(std::begin(channel.ituStates), std::end(channel.ituStates), YBiquadState{});
    std::fill(std::begin(channel.splitterStates), std::end(channel.splitterStates), YBiquadState{});
    // The equalizer's memories are cleared but not freed, so a reset does not undo ReserveChannel.
    if (channel.eqState != nullptr)
        YSideChainEqGraph::ResetChannel(*channel.eqState);
}

void YSideChainFilter::ReserveChannel(YSideChainChannel& channel) const
{
    // Existing memories are kept, so a repeated call only makes room and does not replace them.
    if (channel.eqState == nullptr)
        channel.eqState = std::make_unique<YSideChainEqChannel>();
    m_eq.ReserveChannel(*channel.eqState);
}

void YSideChainFilter::ReserveBlocks(int32_t maxBlockLength)
{
    // The scratch only grows; a smaller request keeps the present size. A request for 1025 gives
    // 1032 samples per block.
    if (maxBlockLength > m_phaseScratchLength)
    {
        // Each block starts on a 32-byte boundary: the length is a multiple of 8 floats.
        m_phaseScratchLength = (maxBlockLength + 7) & ~7;
        m_phaseScratch.SetCount(3 * m_phaseScratchLength);
    }
    m_eq.ReserveBlocks(maxBlockLength);
    if (m_eqEnabled)
        m_eq.ReserveDesign();
}

void YSideChainFilter::RebuildEq()
{
    m_eq.Update();
}

// Stages that are off are skipped without a copy. The source pointer starts at src and moves to
// dst after the first stage that runs, so later stages work in place and the last step can tell
// whether dst already holds the signal.
void YSideChainFilter::Process(YSideChainChannel& channel, const float* src, float* dst, int32_t n, bool allowThreePhase)
{
    if (n <= 0)
        return;
    const float* source = src;
    if (m_psychoAcoustic)
    {
        YKernels::ProcessBiquadCascade(m_prefilter, channel.prefilterStates, m_prefilterCount, source, dst, n, 1);
        source = dst;
    }
    if (m_itu1770)
    {
        YKernels::ProcessBiquadCascade(m_ituPrefilter, channel.ituStates, m_ituCount, source, dst, n, 1);
        source = dst;
    }
    if (m_lowPassOn)
    {
        YKernels::ProcessBiquadFloat(&m_lowPass, &channel.lowPassState, source, dst, n);
        source = dst;
    }
    if (m_highPassOn)
    {
        YKernels::ProcessBiquadFloat(&m_highPass, &channel.highPassState, source, dst, n);
        source = dst;
    }
    if (m_eqEnabled)
    {
        if (channel.eqState == nullptr)
            channel.eqState = std::make_unique<YSideChainEqChannel>();
        // The equalizer's lock is only tried: while the editor holds it (an edit, a paint's copy
        // of the stages, a rebuild it carries out), this block filters with the design it already
        // runs, and a due rebuild waits for a later block.
        {
            const YTryLock lock(m_eq.m_lock);
            if (lock.Held())
            {
                // Rebuild first, then take: in the other order this block would still run the
                // design from before the rebuild.
                m_eq.RebuildIfDue();
                m_eq.TakeDesign();
            }
        }
        // Runs outside the lock, which is possible because it reads only the taken copy. The index
        // is 0 for whichever channel is filtered, matching the single channel given to the
        // equalizer's Setup; the channel's own history is in eqState.
        m_eq.ProcessChannel(0, *channel.eqState, source, dst, n);
        source = dst;
    }
    if (allowThreePhase && m_threePhase)
    {
        if (n <= m_phaseScratchLength)
        {
            float* scratch = m_phaseScratch.Data();
            RunThreePhase(channel, source, dst, n, scratch, scratch + m_phaseScratchLength,
                          scratch + 2 * m_phaseScratchLength);
        }
        else
        {
            YBufferPool& pool = YBufferPool::Global();
            const int32_t bytes = n * static_cast<int32_t>(sizeof(float));
            YBufferRecord* i = pool.Acquire(bytes);
            YBufferRecord* q = pool.Acquire(bytes);
            YBufferRecord* t = pool.Acquire(bytes);
            RunThreePhase(channel, source, dst, n, static_cast<float*>(i->data), static_cast<float*>(q->data),
                          static_cast<float*>(t->data));
            pool.Release(&t);
            pool.Release(&q);
            pool.Release(&i);
        }
        source = dst;
    }
    // The gain step also delivers the result: it reads source and writes dst, so no separate copy
    // is needed. At unity gain a copy is made only if no stage ran and src is a different buffer.
    if (std::fabs(m_gain - 1.0) >= 1e-10)
        YVec::MultiplyConstant(source, static_cast<float>(m_gain), dst, n);
    else if (source != dst)
        YVec::Copy(source, dst, n);
}

// Both chains read src completely before dst is first written, so src may be dst. The work blocks
// i, q and t must be separate from each other and from src and dst.
void YSideChainFilter::RunThreePhase(YSideChainChannel& channel, const float* src, float* dst, int32_t n, float* i,
                                     float* q, float* t) noexcept
{
    YBiquadState* states = channel.splitterStates;
    // Each chain: the first section reads the source, the rest work in place.
    for (int32_t s = 1; s < 8; s += 2)
        YKernels::ProcessBiquadFloat(&m_splitter[s], &states[s], s == 1 ? src : q, q, n);
    for (int32_t s = 0; s < 8; s += 2)
        YKernels::ProcessBiquadFloat(&m_splitter[s], &states[s], s == 0 ? src : i, i, n);
    // dst = k2 (|k1 (I + Q)| + |k1 (I - Q)| + |I| + |Q|): the rectified projections of the quadrature
    // pair onto four directions 45 degrees apart, whose sum follows the envelope with little ripple.
    const float k1 = 0.70710677f;
    // Scales the sum so that a quadrature pair of amplitude 1 reads slightly below 1. For I = 1, Q
    // = 0 the sum is 0.7071 + 0.7071 + 1 + 0 = 2.4142, giving 0.854; at 22.5 degrees it is 2.6131,
    // giving 0.924. The result ripples between these two.
    const float k2 = 0.35355338f;
    YVec::MultiplyConstant(i, k1, t, n);
    YKernels::AddScaled(t, q, n, k1);
    YVec::Abs(t, dst, n);
    YVec::MultiplyConstant(i, k1, t, n);
    YKernels::AddScaled(t, q, n, -k1);
    YVec::Abs(t, t, n);
    YVec::Add(t, dst, n);
    // The chains are rectified in place only now, since the sum and difference above needed their
    // signs.
    YVec::Abs(i, i, n);
    YVec::Add(i, dst, n);
    YVec::Abs(q, q, n);
    YVec::Add(q, dst, n);
    YVec::MultiplyConstant(dst, k2, n);
}
