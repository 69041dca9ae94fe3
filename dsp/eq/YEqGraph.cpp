#include "dsp/eq/YEqGraph.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YGlobalLock.h"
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

} // namespace

YEqGraph::YEqGraph()
{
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
    m_recompute.store(1, std::memory_order_release);
}

bool YEqGraph::ListenHolds() const noexcept
{
    return ((m_bandSolo != 0 || m_widthListen != 0) && m_editedBand >= 0) || m_listen != 0;
}

void YEqGraph::DesignCascade(YBiquadFilter* sections, int32_t& count, int32_t slope, double frequency, bool highPass)
{
    count = 0;
    slope = std::clamp(slope, 0, kMaxSlope);
    if (slope == 1)
    {
        sections[0].Set(highPass ? YBiquadFilter::kHighPass6 : YBiquadFilter::kLowPass6, 0.0, frequency, m_sampleRate,
                        0.7071067811865476);
        count = 1;
        return;
    }
    for (int32_t k = 0; k + 1 < slope; ++k)
        sections[k].Set(highPass ? YBiquadFilter::kHighPass : YBiquadFilter::kLowPass, 0.0, frequency, m_sampleRate,
                        ButterworthQ(slope - 1, k + 1));
    count = std::max(slope - 1, 0);
}

void YEqGraph::PostChanged(const void* parameter) noexcept
{
    try
    {
        YGlobalLock lock;
        if (m_onChanged.GetHandlerCount() > 0 && m_onChanged.GetPendingCount() == 0)
        {
            YEqChangeArgs args;
            args.parameter = parameter;
            m_onChanged.PostEvent(args);
        }
    }
    catch (...)
    {
    }
}

void YEqGraph::Update()
{
    UpdateCascades();
    PostChanged(nullptr);
}

void YEqGraph::UpdateCascades()
{
    m_highPassOn = 0;
    m_lowPassOn = 0;
    if (ListenHolds())
        return;
    const double nyquistLimit = 0.499 * m_sampleRate;
    if (m_highPassFrequency != nullptr)
    {
        const double f = std::pow(10.0, *m_highPassFrequency);
        if (AtLeast(f, 21.0) && AtMost(f, nyquistLimit))
        {
            DesignCascade(m_highPass, m_highPassCount, m_highPassSlope != nullptr ? *m_highPassSlope : 0, f, true);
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

void YEqGraph::CreateBands()
{
    const int32_t n = std::max(m_bandCount, 0);
    m_bands.resize(static_cast<std::size_t>(n));
    for (std::unique_ptr<EqBand>& band : m_bands)
        if (band == nullptr)
            band = std::make_unique<EqBand>();
    if (n == 3)
    {
        const double x[3] = {2.3010299956639813, 2.3010299956639813 * 0.5 + 2.0, 4.0};
        const double y[3] = {-3.0, 3.0, -3.0};
        const int32_t type[3] = {YBiquadFilter::kLowShelf, YBiquadFilter::kPeak, YBiquadFilter::kHighShelf};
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
            band.ResetToDefaults();
            band.m_x = kMinX + (j + 1) * (kMaxX - kMinX) / (n + 1);
            band.m_y = 0.0;
            band.m_order = 0;
            band.m_enabled = j == n / 2 ? 1 : 0;
        }
        if (n > 0)
        {
            m_bands.front()->m_type = YBiquadFilter::kLowShelf;
            m_bands.back()->m_type = YBiquadFilter::kHighShelf;
        }
    }
    for (const std::unique_ptr<EqBand>& band : m_bands)
        band->Remember();
    // The largest design: the listen band-pass, or every band at its largest order or with all
    // its harmonics; reserved here so that rebuilding on the audio thread does not allocate.
    const std::size_t most = static_cast<std::size_t>(n) * (EqBand::kHarmonicCount + 1) + 1;
    if (m_stages.capacity() < most)
        m_stages.reserve(most);
    m_parameters.Bind();
    m_recompute.store(1, std::memory_order_release);
}

EqStage& YEqGraph::AppendStage()
{
    if (static_cast<std::size_t>(m_stageCount) == m_stages.size())
        m_stages.emplace_back();
    EqStage& stage = m_stages[static_cast<std::size_t>(m_stageCount)];
    ++m_stageCount;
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
    const double f = std::min(!(scaled >= 20.0) ? 20.0 : scaled, std::max(nyquist - 1.0, 20.0));
    const double gain = band.m_rememberedY * depth;
    const double width = band.m_rememberedWidth;
    const double q = EqBand::WidthToQ(!(width >= 0.0) ? 0.0 : std::min(width, 1.0));
    const int32_t type = std::clamp(band.m_type, 0, EqBand::kTypeCount - 1);
    auto append = [&](double frequency, double sectionGain) {
        EqStage& stage = AppendStage();
        stage.filter.Set(type, sectionGain, frequency, m_sampleRate, q);
        stage.left = band.m_left;
        stage.right = band.m_right;
        stage.band = &band;
    };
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
    const double ratio = std::pow(2.0, band.m_harmonicsSemitones / 12.0);
    double sectionGain = gain;
    double frequency = f;
    for (int32_t k = 1; k <= harmonics; ++k)
    {
        sectionGain *= band.m_harmonicsDepth;
        frequency = band.m_harmonicsLinear != 0 ? f * std::pow(static_cast<double>(k + 1), ratio * 0.5) : frequency * ratio;
        if (std::fabs(sectionGain) < kSmallestHarmonicGain || !(frequency < nyquist))
            break;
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
        node.RemoveAllSubItems();
        for (const std::unique_ptr<EqBand>& band : m_bands)
            band->Store(context.Nested(new YXMLNode(&node, pointName)));
        return;
    }
    std::size_t loaded = 0;
    YXMLSubItemIterator it;
    it.Start(node, pointName);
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
