/*
 * Holds the model of a parametric equalizer and turns its bands and cutoffs into filter sections.
 * Edits raise m_recompute; RebuildIfDue clears it under the lock and runs Rebuild, which in this
 * class redesigns the two cutoff cascades and posts the change event. AppendBandStages adds the
 * sections of one band to the stage list, and CopyResponse hands stages and cascades to a display.
 * CreateBands sizes and lays out the bands, reserves the stages and binds the parameters;
 * SerializeGraph runs it before loading to get a clean layout and again at the end to make the new
 * values effective.
 */
#include "dsp/eq/YEqGraph.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YStringSwitch.h"
#include "foundation/core/YTryLock.h"
#include "runtime/events/YEventQueue.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLSubItemIterator.h"

#include <algorithm>
#include <cmath>

namespace
{

// Quality factors of the second-order sections of a Butterworth filter of order 2m, larger first,
// rounded to ten decimals: Q_k = 1 / (2 sin((2k - 1) pi / 4m)), k = 1 .. m.
double ButterworthQ(int32_t sections, int32_t k)
{
    const double pi = 3.141592653589793;
    // One section has the angle pi/4 and Q 0.7071; two sections have pi/8 and 3 pi/8, giving about
    // 1.3066 and 0.5412.
    const double q = 1.0 / (2.0 * std::sin((2.0 * k - 1.0) * pi / (4.0 * sections)));
    return std::round(q * 1e10) / 1e10;
}

// The cutoff limits compare frequencies that come back from their decimal logarithms, which may
// land a unit in the last place beyond the frequency that was set: a limit counts within 1e-12 of
// itself.
bool AtMost(double f, double limit)
{
    return f <= limit * (1.0 + 1e-12);
}

bool AtLeast(double f, double limit)
{
    return f >= limit * (1.0 - 1e-12);
}

// Harmonic sections stop once their gain falls below this many dB.
constexpr double kSmallestHarmonicGain = 0.001;

// The index into both tables is the slope number: from 2 on, slope n has n - 1 second-order
// sections of 12 dB per octave each, so index 3 reads "HP 24". The texts are also what
// SerializeGraph stores, so changing one changes how saved settings load.
constexpr int32_t kSlopeTexts = YEqGraph::kMaxSlope + 1;
const char* const kHighPassTexts[kSlopeTexts] = {"Off",   "HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48",
                                                 "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
const char* const kLowPassTexts[kSlopeTexts] = {"Off",   "LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48",
                                                "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};
const YStringSwitch<kSlopeTexts> kHighPassSwitch(kHighPassTexts);
const YStringSwitch<kSlopeTexts> kLowPassSwitch(kLowPassTexts);

// The slope a text that names none stands for.
constexpr int32_t kFallbackSlope = 2;

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

} // namespace

YEqGraph::YEqGraph()
{
    // The pair holders are made here because the constructor may allocate, while the cascades are
    // redesigned on the audio thread.
    YBiquadFilter::AllowPairs(m_highPass, kCascadeSections);
    YBiquadFilter::AllowPairs(m_lowPass, kCascadeSections);
}

YEqGraph::~YEqGraph() = default;

void YEqGraph::Setup(int32_t channelCount, double sampleRate) noexcept
{
    m_channelCount = channelCount;
    m_sampleRate = sampleRate;
    for (const std::unique_ptr<EqBand>& band : m_bands)
        band->Remember();
    // Raised last, so that a rebuild which sees the flag also sees the new rate and the remembered
    // values.
    m_recompute.store(1, std::memory_order_release);
}

bool YEqGraph::ListenHolds() const noexcept
{
    // Band solo and width listen need an edited band: with m_editedBand at -1 they hold nothing
    // back. The listen switch counts by itself.
    return ((m_bandSolo != 0 || m_widthListen != 0) && m_editedBand >= 0) || m_listen != 0;
}

void YEqGraph::DesignCascade(YBiquadFilter* sections, int32_t& count, int32_t slope, double frequency, bool highPass)
{
    count = 0;
    // The limit keeps the loop below within the array: the top slope, 11, fills exactly the ten
    // sections of a cascade.
    slope = std::clamp(slope, 0, kMaxSlope);
    if (slope == 1)
    {
        sections[0].Set(highPass ? YBiquadFilter::kHighPass6 : YBiquadFilter::kLowPass6, 0.0, frequency, m_sampleRate,
                        0.7071067811865476);
        count = 1;
        return;
    }
    // The sections share one frequency and differ in Q, which together makes a Butterworth
    // response. Slope 3 gives two sections with Q 1.3066 and 0.5412; slope 0 gives none, and its
    // count of -1 is raised to 0 below.
    for (int32_t k = 0; k + 1 < slope; ++k)
        sections[k].Set(highPass ? YBiquadFilter::kHighPass : YBiquadFilter::kLowPass, 0.0, frequency, m_sampleRate,
                        ButterworthQ(slope - 1, k + 1));
    count = std::max(slope - 1, 0);
}

void YEqGraph::PostChanged(const void* parameter) noexcept
{
    YEqChangeArgs args;
    args.parameter = parameter;
    m_onChanged.PostLatest(&YEventQueue::GetGlobal(), args);
}

void YEqGraph::Update()
{
    // The cascades are finished before the event is posted, so a handler does not get notice of a
    // design still to come.
    UpdateCascades();
    PostChanged(nullptr);
}

bool YEqGraph::RebuildIfDue()
{
    // With nothing due the lock is not touched, and the result is true because the present stages
    // are current.
    if (m_recompute.load(std::memory_order_acquire) == 0)
        return true;
    const YTryLock lock(m_lock);
    if (!lock.Held())
        return false;
    // Cleared before the rebuild, not after: an edit that arrives while Rebuild runs sets the flag
    // again and gets its own rebuild, where a later clear would lose it.
    m_recompute.store(0, std::memory_order_release);
    Rebuild();
    return true;
}

void YEqGraph::CopyResponse(EqResponseCopy& copy, int32_t channel, const EqBand* band) const
{
    copy.Begin(m_sampleRate, band != nullptr);
    // For a band that is off or muted no term is added, and the ownBand flag given to Begin then
    // makes its curve flat at 0 dB.
    if (band == nullptr || (band->m_enabled != 0 && band->m_mute == 0))
        for (int32_t i = 0; i < m_stageCount; ++i)
        {
            const EqStage& stage = m_stages[static_cast<std::size_t>(i)];
            // A stage without a band is the listen band-pass, which belongs to no response curve.
            if (stage.band == nullptr || stage.band->m_mute != 0 || (band != nullptr && stage.band != band))
                continue;
            // Each stage becomes a term of one section. A stage that is off for this channel is
            // still added, marked off, so the copy knows of it. Channel 3 is odd and takes the
            // right switch.
            copy.AddTerm(((channel & 1) == 0 ? stage.left : stage.right) != 0);
            copy.AddSection(stage.filter);
        }
    if (m_parallel != 0)
        copy.SetCombination(m_combinationMode);
    if (band == nullptr)
    {
        // The count is passed as 0 while the filter is off, because UpdateCascades lowers the flag
        // but can leave the count of an earlier design standing.
        copy.SetCascade(true, m_highPass, m_highPassOn != 0 ? m_highPassCount : 0);
        copy.SetCascade(false, m_lowPass, m_lowPassOn != 0 ? m_lowPassCount : 0);
    }
}

bool YEqGraph::BandHasWidth(const EqBand& band) const noexcept
{
    return band.m_type != YBiquadFilter::kLowPass6 && band.m_type != YBiquadFilter::kHighPass6 && band.m_type != 11;
}

YParameter* YEqGraph::BandParameter(int32_t band, int32_t k) noexcept
{
    if (band < 0 || static_cast<std::size_t>(band) >= m_parameters.m_bands.size())
        return nullptr;
    YEqBandParameters& set = *m_parameters.m_bands[static_cast<std::size_t>(band)];
    // k follows the member order of YEqBandParameters. A parameter added there needs an entry here
    // and a higher bound in the return below.
    YParameter* const published[] = {&set.enable, &set.frequency, &set.gain, &set.q,
                                     &set.type, &set.harmonics, &set.harmonicsSemitones};
    return k >= 0 && k < 7 ? published[k] : nullptr;
}

void YEqGraph::DisplayRange(double& low, double& high) const noexcept
{
    if (m_symmetricRange != 0)
    {
        // A missing pointer, zero, a negative value and a NaN all fail the test and give 24 dB, so
        // the range is never empty or reversed.
        const double r = m_displayRange != nullptr && *m_displayRange > 0.0 ? *m_displayRange : 24.0;
        low = -r;
        high = r;
        return;
    }
    low = m_lowerLimit;
    high = m_upperLimit;
}

void YEqGraph::UpdateCascades()
{
    // Both filters are switched off first, so each way out that designs nothing leaves them off,
    // the listen mode included.
    m_highPassOn = 0;
    m_lowPassOn = 0;
    if (ListenHolds())
        return;
    // Keeps the cutoffs just under half the rate: at 32000 Hz the limit is 15968 Hz, and a
    // low-pass set to 16 kHz stays off. Before Setup the rate is 0 and neither filter passes the
    // test.
    const double nyquistLimit = 0.499 * m_sampleRate;
    if (m_highPassFrequency != nullptr)
    {
        const double f = std::pow(10.0, *m_highPassFrequency);
        // X starts at 20 Hz, so a cutoff at or near its lower end means no high-pass. The low-pass
        // does the same at its upper end, with 19999 Hz as its limit.
        if (AtLeast(f, 21.0) && AtMost(f, nyquistLimit))
        {
            DesignCascade(m_highPass, m_highPassCount, m_highPassSlope != nullptr ? *m_highPassSlope : 0, f, true);
            // Slope 0 or a missing slope value designs no section, which also leaves the filter
            // off.
            m_highPassOn = m_highPassCount > 0 ? 1 : 0;
        }
    }
    if (m_lowPassFrequency != nullptr)
    {
        const double f = std::pow(10.0, *m_lowPassFrequency);
        if (AtMost(f, 19999.0) && AtMost(f, nyquistLimit))
        {
            DesignCascade(m_lowPass, m_lowPassCount, m_lowPassSlope != nullptr ? *m_lowPassSlope : 0, f, false);
            m_lowPassOn = m_lowPassCount > 0 ? 1 : 0;
        }
    }
}

std::unique_ptr<EqBand> YEqGraph::NewBand() const
{
    return std::make_unique<EqBand>();
}

void YEqGraph::ResetBand(EqBand& band) const
{
    band.ResetToDefaults();
    band.m_order = 0;
}

int32_t YEqGraph::ShelfType(bool high) const noexcept
{
    return high ? YBiquadFilter::kHighShelf : YBiquadFilter::kLowShelf;
}

void YEqGraph::BindParameters()
{
    m_parameters.Bind();
}

void YEqGraph::CreateBands(bool reset)
{
    const int32_t n = std::max(m_bandCount, 0);
    bool made = false;
    // Shrinking deletes bands from the end; the remaining ones keep their place and settings.
    if (m_bands.size() > static_cast<std::size_t>(n))
        m_bands.resize(static_cast<std::size_t>(n));
    while (m_bands.size() < static_cast<std::size_t>(n))
    {
        m_bands.push_back(NewBand());
        made = true;
    }
    // When the count already fits and reset is false, the layout is skipped and the bands keep
    // their values. The closing call in SerializeGraph relies on this.
    if (made || reset)
    {
        if (n == 3)
        {
            // The middle position is the mean of the outer two in log frequency: (2.301 + 4) / 2 =
            // 3.1505, about 1414 Hz.
            const double x[3] = {2.3010299956639813, 2.3010299956639813 * 0.5 + 2.0, 4.0};
            const double y[3] = {-3.0, 3.0, -3.0};
            const int32_t type[3] = {ShelfType(false), 0, ShelfType(true)};
            for (int32_t j = 0; j < 3; ++j)
            {
                EqBand& band = *m_bands[static_cast<std::size_t>(j)];
                band.m_x = x[j];
                band.m_y = y[j];
                band.m_type = type[j];
                band.m_width = 0.9;
                band.m_enabled = 0;
            }
        }
        else
        {
            for (int32_t j = 0; j < n; ++j)
            {
                EqBand& band = *m_bands[static_cast<std::size_t>(j)];
                ResetBand(band);
                band.m_x = kMinX + (j + 1) * (kMaxX - kMinX) / (n + 1);
                band.m_y = 0.0;
                // For an even count this is the upper of the two middle bands: with 4 bands, index
                // 2.
                band.m_enabled = j == n / 2 ? 1 : 0;
            }
            if (n > 0)
            {
                // The high shelf is assigned second, so a single band, being both first and last,
                // ends as a high shelf.
                m_bands.front()->m_type = ShelfType(false);
                m_bands.back()->m_type = ShelfType(true);
            }
        }
    }
    for (int32_t j = 0; j < n; ++j)
    {
        EqBand& band = *m_bands[static_cast<std::size_t>(j)];
        band.m_icon = j < kIconCount ? &m_icons[j] : nullptr;
        // The design reads the remembered values, so without this a new or loaded layout would not
        // reach the filters.
        band.Remember();
    }
    // The largest design: the listen band-pass, or every band at its largest order or with all
    // its harmonics; reserved here so that rebuilding on the audio thread does not allocate.
    const std::size_t most = static_cast<std::size_t>(n) * (EqBand::kHarmonicCount + 1) + 1;
    if (m_stages.capacity() < most)
        m_stages.reserve(most);
    // The parameters hold pointers into the bands, so they are bound again whenever the list may
    // have changed, before the flag asks for a rebuild.
    BindParameters();
    m_recompute.store(1, std::memory_order_release);
}

EqStage& YEqGraph::AppendStage()
{
    // Slots from earlier builds are reused and the list does not shrink here; m_stageCount alone
    // says how many are current. Whoever rebuilds the list sets it to 0 first, or the new stages
    // follow the old ones. The returned reference lasts until the next append, which may move the
    // list.
    if (static_cast<std::size_t>(m_stageCount) == m_stages.size())
        m_stages.emplace_back();
    EqStage& stage = m_stages[static_cast<std::size_t>(m_stageCount)];
    ++m_stageCount;
    // A reused slot still holds an earlier stage, so each field is cleared.
    stage.filter = YBiquadFilter();
    stage.left = 0;
    stage.right = 0;
    stage.band = nullptr;
    return stage;
}

void YEqGraph::AppendBandStages(const EqBand& band, double depth)
{
    if (m_sampleRate < 1.0)
        return;
    const double nyquist = m_sampleRate * 0.5;
    // Written so that a NaN position ends at 20 Hz and a NaN width at the narrowest band: no
    // section is designed from a NaN or a negative root.
    const double scaled = std::pow(10.0, band.m_rememberedX) * m_frequencyScale;
    // At 44100 Hz the upper limit is 22049 Hz. At a rate so low that half of it less 1 falls under
    // 20, the result is 20 Hz.
    const double f = std::min(!(scaled >= 20.0) ? 20.0 : scaled, std::max(nyquist - 1.0, 20.0));
    const double gain = band.m_rememberedY * depth;
    const double width = band.m_rememberedWidth;
    const double q = EqBand::WidthToQ(!(width >= 0.0) ? 0.0 : std::min(width, 1.0));
    const int32_t type = std::clamp(band.m_type, 0, EqBand::kTypeCount - 1);
    // The sections of a band share its type, Q and channels; only frequency and gain differ
    // between calls.
    auto append = [&](double frequency, double sectionGain) {
        EqStage& stage = AppendStage();
        stage.filter.Set(type, sectionGain, frequency, m_sampleRate, q);
        stage.left = band.m_left;
        stage.right = band.m_right;
        stage.band = &band;
    };
    // This relies on the numbering of the types: peaks and shelves lie below kLowPass, and the
    // types that repeat their section start there.
    if (type >= YBiquadFilter::kLowPass)
    {
        // Repeated sections at one frequency; the order is bounded so that a stored order cannot
        // grow the stage list without limit.
        const int32_t sections = std::clamp(band.m_order, 0, kMaxOrder) + 1;
        for (int32_t k = 0; k < sections; ++k)
            append(f, gain);
        return;
    }
    append(f, gain);
    const int32_t harmonics = std::clamp(band.m_harmonicsMaxCount, 0, EqBand::kHarmonicCount);
    // 12 semitones give the ratio 2. From 1000 Hz the harmonics then lie at 2000, 4000 and 8000
    // Hz, or in linear mode, where the exponent becomes 1, at 2000, 3000 and 4000 Hz.
    const double ratio = std::pow(2.0, band.m_harmonicsSemitones / 12.0);
    double sectionGain = gain;
    double frequency = f;
    for (int32_t k = 1; k <= harmonics; ++k)
    {
        // Each harmonic takes the depth once more: a gain of 6 dB and a depth of 0.5 give 3, 1.5
        // and 0.75 dB. Depth 0 ends the loop at the first harmonic.
        sectionGain *= band.m_harmonicsDepth;
        frequency = band.m_harmonicsLinear != 0 ? f * std::pow(static_cast<double>(k + 1), ratio * 0.5) : frequency * ratio;
        // The negated comparison also stops at a NaN frequency, so no section is designed at or
        // above half the rate or from a NaN.
        if (std::fabs(sectionGain) < kSmallestHarmonicGain || !(frequency < nyquist))
            break;
        // A harmonic that is switched off is left out, but gain and frequency have already moved
        // on, so the later ones keep their places.
        if (band.m_harmonicEnabled[k - 1] != 0)
            append(frequency, sectionGain);
    }
}

void YEqGraph::StoreBands(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const YString pointName = YString::FromLiteral("point");
    if (context.IsSaving())
    {
        // Old children go first, so saving twice into one node does not double the points.
        node.RemoveAllSubItems();
        for (const std::unique_ptr<EqBand>& band : m_bands)
            band->Store(context.Nested(new YXMLNode(&node, pointName)));
        return;
    }
    std::size_t loaded = 0;
    YXMLSubItemIterator it;
    it.Start(node, pointName);
    // The size is tested before the iterator moves; points beyond the band count are ignored.
    while (loaded < m_bands.size() && it.Next())
        m_bands[loaded++]->Store(context.Nested(it.Current()));
    for (std::size_t k = loaded; k < m_bands.size(); ++k)
        m_bands[k]->m_enabled = 0;
    for (const std::unique_ptr<EqBand>& band : m_bands)
    {
        // Written so that a stored NaN ends at the lower limit.
        band->m_x = !(band->m_x >= kMinX) ? kMinX : std::min(band->m_x, kMaxX);
        band->m_y = !(band->m_y >= kMinY) ? kMinY : std::min(band->m_y, kMaxY);
    }
}

const char* YEqGraph::SlopeText(int32_t slope, bool highPass) const noexcept
{
    // The smaller of the two limits applies, so a slope count set too high cannot read past the
    // table.
    if (slope < 0 || slope >= std::min(m_slopeCount, kSlopeTexts))
        return nullptr;
    return (highPass ? kHighPassTexts : kLowPassTexts)[slope];
}

const char* const* YEqGraph::SlopeTexts(bool highPass) noexcept
{
    return highPass ? kHighPassTexts : kLowPassTexts;
}

int32_t YEqGraph::FindSlope(YStringRef text, bool highPass) const
{
    const int32_t slope = (highPass ? kHighPassSwitch : kLowPassSwitch).Find(text);
    // A known text can still lie beyond what this equalizer offers: with m_slopeCount 6, "HP 96"
    // is index 9 and loads as slope 2.
    return slope < 0 || slope >= m_slopeCount ? kFallbackSlope : slope;
}

void YEqGraph::SerializeGraph(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YXMLNode& node = *context.m_node;
    const bool save = context.IsSaving();
    if (!save)
    {
        CreateBands(true);
        for (const std::unique_ptr<EqBand>& band : m_bands)
            band->m_enabled = 0;
    }
    StoreBands(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Graph"))));
    m_areas.Serialize(context.Nested(node.GetOrAddSubItem(YString::FromLiteral("Areas"))));
    const YXMLAttributeKey autoListen = Key("AutoListenEnabled");
    if (save)
    {
        // Written only when set; loading takes an absent attribute as off.
        if (m_bandSolo != 0)
            node.SetAttribute(autoListen, YVariant(static_cast<int8_t>(1)));
    }
    else
        m_bandSolo = node.HasAttribute(autoListen) && node.GetAttribute().GetBool() ? 1 : 0;
    for (const bool highPass : {true, false})
    {
        double* frequency = highPass ? m_highPassFrequency : m_lowPassFrequency;
        int32_t* slope = highPass ? m_highPassSlope : m_lowPassSlope;
        if (frequency == nullptr || slope == nullptr)
            continue;
        // The default is the end of the range at which UpdateCascades leaves the filter off. A
        // frequency at that end is not written, and loading restores it from here.
        const double defaultFrequency = highPass ? kMinX : kMaxX;
        const YXMLAttributeKey frequencyKey = Key(highPass ? "HighPassF" : "LowPassF");
        const YXMLAttributeKey typeKey = Key(highPass ? "HighPassType" : "LowPassType");
        if (save)
        {
            if (std::fabs(*frequency - defaultFrequency) >= 1e-10)
                node.SetAttribute(frequencyKey, YVariant(*frequency));
            const char* text = SlopeText(*slope, highPass);
            node.SetAttribute(typeKey, YVariant(YString(text != nullptr ? text : SlopeText(kFallbackSlope, highPass))));
            continue;
        }
        // Written so that a NaN is the end that turns the filter off.
        const double f = node.HasAttribute(frequencyKey) ? node.GetAttribute().GetDouble() : defaultFrequency;
        *frequency = !(f >= kMinX) ? (f != f ? defaultFrequency : kMinX) : std::min(f, kMaxX);
        // GetAttribute takes no key and reads the attribute that HasAttribute has just found, so
        // the two calls belong together.
        if (node.HasAttribute(typeKey))
            *slope = FindSlope(node.GetAttribute().GetString().Ref(), highPass);
    }
    // The first call already made the right number of bands, so this one leaves the loaded values
    // alone; it remembers them, binds the parameters and asks for a rebuild.
    CreateBands(false);
}
