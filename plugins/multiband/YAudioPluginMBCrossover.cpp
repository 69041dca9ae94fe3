#include "plugins/multiband/YAudioPluginMB.h"

#include "dsp/spectral/YFFTConvolver.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"

#include <algorithm>
#include <cmath>

namespace
{

const double kLog20 = std::log10(20.0);

// Band-limit value (log10 Hz) to its normalised position on the 20 Hz .. 20 kHz axis.
double Position(double v) noexcept
{
    return (v - kLog20) / 3.0;
}

// The frequency a filter is designed at for a band limit (log10 Hz): within 20 Hz .. 20 kHz and
// below 0.45 times the rate, where a bilinear design still has its poles inside the unit circle.
// One ceiling for every limit never reorders them, so the bands keep their order.
double DesignedFrequency(double v, double rate) noexcept
{
    const double ceiling = std::min(20000.0, 0.45 * rate);
    return std::clamp(std::pow(10.0, v), std::min(20.0, ceiling), ceiling);
}

bool IsLinearPhaseType(int32_t type) noexcept
{
    return type >= YAudioPluginMB::kAnalogLP && type <= YAudioPluginMB::kHybrid;
}

bool IsSpectralType(int32_t type) noexcept
{
    return type == YAudioPluginMB::kSpectrum || type == YAudioPluginMB::kTonalTransient;
}

} // namespace

void YAudioPluginMB::OnCrossoverTypeChanged(const YParameterEventArgs&)
{
    // The blocks convolve with the crossover in force, so another thread never rebuilds it while
    // they run. A change that meets the processing lock held here (a host's value applied by a
    // block on the audio thread, which never sets the plug-in up, or a load, which sets it up when
    // it ends), or one made while audio flows (the editor's, the host's), is taken over by the next
    // block: in real time the IIR and level types in place, the linear-phase and spectral ones from
    // their designers' workers. The new latency is measured after that block.
    const YAudioPluginBase& top = GetTopLevelPlugin();
    if (m_processingLock.IsHeldByThisThread() || (!top.IsAudioIdle() && top.IsAudioFlowing()))
    {
        m_crossoverChanged = true;
        return;
    }
    // No block runs: the rebuild is made here under the processing lock, which a block that comes
    // meanwhile only tries. The blocks are silenced first, so such a block gives silence rather
    // than its dry input; they fade in again after the set-up that measures the new latency (its
    // hold covers the delays it clears). A set-up or a load holding the lock leaves the change to
    // the next block.
    const QuietScope quiet(*this);
    {
        const YTryLock processing(m_processingLock);
        if (!processing.Held())
        {
            m_crossoverChanged = true;
            return;
        }
        ReInitializeCrossover(false);
    }
    UpdateLatency();
}

void YAudioPluginMB::OnLevelSlopeChanged(const YParameterEventArgs&)
{
    if (m_crossoverType != kLevel)
        m_crossoverChanged = true;
}

void YAudioPluginMB::OnCrossoverSettingChanged(const YParameterEventArgs&)
{
    m_crossoverChanged = true;
}

void YAudioPluginMB::OnSpectralResolutionChanged(const YParameterEventArgs&)
{
    m_crossoverChanged = true;
    // The spectral splitter's latency follows its frame size: measured again a quarter second on.
    m_latencyCountdown = static_cast<int32_t>(std::lround(0.25 * m_sampleRate));
}

void YAudioPluginMB::OnBandBypassChanged(const YParameterEventArgs&)
{
    // A bypassed band delays nothing: the latency is measured and reported after the next block.
    m_latencyCountdown = 0;
}

void YAudioPluginMB::SetDisplayOverrides(int32_t type)
{
    YValueDouble* display = nullptr;
    if (type == kLevel || type == kSpectrum)
        display = &m_crossoverLevelDisplay;
    else if (type == kPanorama)
        display = &m_crossoverPanoramaDisplay;
    else if (type == kMidSide || type == kParallel || type == kTonalTransient || type == kSerial)
        display = &m_crossoverPercentDisplay;
    for (auto& limit : m_crossoverParameters)
        limit->SetDisplayOverride(display);
}

void YAudioPluginMB::ReInitializeCrossover(bool reset)
{
    YCatchAll::Run("YAudioPluginMB::ReInitializeCrossover", false, [&] {
        YScopedLock guard(GetEventLock(), true, YLock::kExclusive);
        m_crossoverChanged.store(false, std::memory_order_relaxed);
        const int32_t type = m_crossoverTypeParameter.Value().Get();
        BuildCrossover(std::min(type, static_cast<int32_t>(kSerial)), RequestedCrossoverMode(), reset);
        return true;
    });
}

void YAudioPluginMB::RebuildCrossoverInBlock() noexcept
{
    // The type and mode are read once: the editor may move them while this block decides, and a
    // build of other values than those decided on could be one that allocates. Moving them sets
    // the change flag again, so the next block decides anew.
    const int32_t type = std::min(m_crossoverTypeParameter.Value().Get(), static_cast<int32_t>(kSerial));
    const int32_t mode = RequestedCrossoverMode();
    const int32_t effective = EffectiveCrossoverType(type, mode);
    // In real time the linear-phase kernels, and splitters of a spectral type not in force or that
    // cannot take the settings in place, come from the workers only (one band needs neither).
    // Without one posted the settings moved while this block decided, and the next block decides
    // again; without a worker at all (the system refused the thread) the set-up builds them, on
    // the timer under the locks.
    const bool fromWorker =
        m_bandCount >= 2 &&
        (IsLinearPhaseType(effective) ||
         (IsSpectralType(effective) &&
          (effective != m_crossoverType || !m_spectral.TakesInPlace(SpectralRequest(effective)))));
    if (fromWorker && !IsOffline())
    {
        const bool worker = IsLinearPhaseType(effective) ? m_linearPhase && m_linearPhase->IsWorkerRunning()
                                                         : m_spectral.IsWorkerRunning();
        if (worker)
            m_crossoverChanged.store(true, std::memory_order_relaxed);
        else
            RequestDeferredSetup();
        return;
    }
    const int32_t latency = m_crossoverLatency;
    const int32_t before = m_crossoverType;
    YCatchAll::Run("YAudioPluginMB::ReInitializeCrossover", false, [&] {
        YScopedLock guard(GetEventLock(), true, YLock::kExclusive);
        BuildCrossover(type, mode, false);
        return true;
    });
    if (m_crossoverLatency != latency || m_crossoverType != before)
        m_latencyCountdown = 0;
}

YLinearPhaseDesigner::Request YAudioPluginMB::LinearPhaseRequest(int32_t effective, int32_t mode) const noexcept
{
    YLinearPhaseDesigner::Request request;
    request.type = effective;
    request.bands = std::clamp(m_bandCount, 1, kMaxBands);
    request.mode = mode;
    request.sampleRate = m_processingRate > 0.0 ? static_cast<double>(m_processingRate) : 44100.0;
    const double rate = request.sampleRate;
    for (int32_t j = 0; j + 1 < request.bands && j < static_cast<int32_t>(m_crossoverParameters.size()); ++j)
        request.frequencies[j] =
            DesignedFrequency(m_crossoverParameters[static_cast<size_t>(j)]->Value().Reference().Get(), rate);
    if (effective == kAnalogLP)
        request.length = NearestPowerOfTwo(std::rint((std::max(mode, 4) * 2048.0 - 6144.0) * rate / 48000.0));
    else
        request.length = NearestPowerOfTwo(std::rint(rate * 0.042666666666666665));
    return request;
}

bool YAudioPluginMB::PostLinearPhaseDesign() noexcept
{
    if (!m_linearPhase || m_crossoverType < kAnalogLP || m_crossoverType > kHybrid || m_bandCount < 2 || IsOffline())
        return false;
    // The type in force must still be the one the settings ask for; otherwise the rebuild is a
    // new crossover, not new kernels.
    const int32_t mode = RequestedCrossoverMode();
    const int32_t type = std::min(m_crossoverTypeParameter.Value().Get(), static_cast<int32_t>(kSerial));
    const int32_t effective = EffectiveCrossoverType(type, mode);
    if (effective != m_crossoverType)
        return false;
    return m_linearPhase->Post(LinearPhaseRequest(effective, mode));
}

YSpectralDesigner::Request YAudioPluginMB::SpectralRequest(int32_t type) const noexcept
{
    YSpectralDesigner::Request request;
    YSpectralCrossoverSettings& settings = request.settings;
    const int32_t n = std::clamp(m_bandCount, 1, kMaxBands);
    const double rate = m_processingRate > 0.0 ? static_cast<double>(m_processingRate) : 44100.0;
    const double r = m_spectralResolutionParameter.Value().Reference().Get();
    const double m = m_crossoverSmoothingParameter.Value().Reference().Get();
    const double s = m_levelSlopeParameter.Value().Reference().Get();
    settings.mode = type - kSpectrum;
    settings.channels = std::max(m_activeChannelCount, 1);
    settings.stride = std::max(m_busStride, 1);
    settings.frameSize = NearestPowerOfTwo(std::rint(rate * std::pow(2.0, 9.0 + std::rint(4.0 * r)) * 2.0833333333333333e-05));
    settings.bands = n;
    settings.sampleRate = rate;
    settings.overlap = 0.6 + 0.3 * r;
    settings.levels.SetCount(n - 1);
    for (int32_t j = 0; j + 1 < n && j < static_cast<int32_t>(m_crossoverParameters.size()); ++j)
    {
        const double x = Position(m_crossoverParameters[static_cast<size_t>(j)]->Value().Reference().Get());
        settings.levels[j] = 8.685889638065037 * std::log(std::max(x * x, static_cast<double>(0.0001f)));
    }
    settings.slope = 10.0 * s * s * s + 0.1;
    settings.tone = m_crossoverToneParameter.Value().Reference().Get();
    settings.smoothingBins = static_cast<int32_t>(std::rint(m * m * 0.25 * settings.frameSize));
    settings.transientResolution = m_transientResolutionParameter.Value().Reference().Get();
    settings.transientRelease = m_transientReleaseParameter.Value().Reference().Get();
    request.buses = std::max(m_inputBusCount, 1);
    request.blockFrames = std::max(m_scratchFrames, 1);
    return request;
}

bool YAudioPluginMB::PostSpectralDesign() noexcept
{
    if ((m_crossoverType != kSpectrum && m_crossoverType != kTonalTransient) || m_bandCount < 2 || IsOffline() ||
        !m_spectral.IsWorkerRunning())
        return false;
    if (std::min(m_crossoverTypeParameter.Value().Get(), static_cast<int32_t>(kSerial)) != m_crossoverType)
        return false;
    // Settings the splitters take in place stay continuous; a new frame size restarts them anyway
    // and needs new storage, so it is configured on the worker (and so is every change made while
    // such a design is on its way, which it would otherwise undo).
    const YSpectralDesigner::Request request = SpectralRequest(m_crossoverType);
    if (!m_spectral.HasPending() && m_spectral.TakesInPlace(request))
        return false;
    return m_spectral.Post(request);
}

int32_t YAudioPluginMB::ChannelSlots() const noexcept
{
    return std::max(m_inputBusCount, 1) * std::max(m_busStride, 1);
}

int32_t YAudioPluginMB::RequestedCrossoverMode() const noexcept
{
    return std::clamp(m_crossoverSlopeParameter.Value().Get(), 0, YAnalogCrossover::kModeCount - 1);
}

int32_t YAudioPluginMB::RequestedCrossoverType() const noexcept
{
    const int32_t type = std::min(m_crossoverTypeParameter.Value().Get(), static_cast<int32_t>(kSerial));
    return EffectiveCrossoverType(type, RequestedCrossoverMode());
}

bool YAudioPluginMB::PostCrossoverSwitch() noexcept
{
    const int32_t effective = RequestedCrossoverType();
    if (IsOffline() || m_bandCount < 2 || effective == m_crossoverType)
        return false;
    const bool linear = IsLinearPhaseType(effective);
    const bool spectral = IsSpectralType(effective);
    // A switch to another family than the one on its way makes that one stale.
    if ((IsLinearPhaseType(m_switchTarget) && !linear) || (IsSpectralType(m_switchTarget) && !spectral))
        CancelCrossoverSwitch();
    const int32_t mode = RequestedCrossoverMode();
    bool posted = false;
    if (linear && m_linearPhase && m_linearPhase->IsWorkerRunning())
        posted = m_linearPhase->Post(LinearPhaseRequest(effective, mode));
    else if (spectral && m_spectral.IsWorkerRunning())
        posted = m_spectral.Post(SpectralRequest(effective));
    if (posted)
        m_switchTarget = effective;
    return posted;
}

void YAudioPluginMB::CancelCrossoverSwitch() noexcept
{
    if (IsLinearPhaseType(m_switchTarget) && !IsLinearPhaseType(m_crossoverType) && m_linearPhase)
        m_linearPhase->Rebuild();
    if (IsSpectralType(m_switchTarget) && !IsSpectralType(m_crossoverType))
        m_spectral.Rebuild();
    m_switchTarget = -1;
}

void YAudioPluginMB::TakeFinishedDesigns() noexcept
{
    if (m_linearPhase && (IsLinearPhaseType(m_crossoverType) || IsLinearPhaseType(m_switchTarget)))
    {
        YLinearPhaseCrossover& before = m_linearPhase->Current();
        const int32_t size = before.BandCount() > 0 ? before.Kernel(0).FFTSize() : 0;
        if (m_linearPhase->TakeReady())
        {
            YLinearPhaseCrossover& kernels = m_linearPhase->Current();
            const bool switched = IsLinearPhaseType(m_switchTarget);
            // Kernels of another size (another type or analog mode) start the convolutions over
            // in the storage the set-up reserved for the longest kernels.
            if (switched || kernels.Kernel(0).FFTSize() != size)
                for (auto& list : m_linearPhaseStates)
                    for (YFFTConvolverState& state : list)
                        state.Restart();
            if (switched)
                FinishCrossoverSwitch(m_switchTarget);
            if (kernels.Latency() != m_crossoverLatency)
            {
                m_crossoverLatency = kernels.Latency();
                m_latencyCountdown = 0;
            }
        }
    }
    if ((IsSpectralType(m_crossoverType) || IsSpectralType(m_switchTarget)) && m_spectral.TakeReady())
    {
        if (IsSpectralType(m_switchTarget))
            FinishCrossoverSwitch(m_switchTarget);
        m_crossoverLatency = m_spectral.Current().splitters.front()->Latency();
        // The new frame size is the new latency: measured and reported after this block.
        m_latencyCountdown = 0;
    }
}

void YAudioPluginMB::FinishCrossoverSwitch(int32_t type) noexcept
{
    m_crossoverType = type;
    m_switchTarget = -1;
    SetDisplayOverrides(type);
    m_latencyCountdown = 0;
}

void YAudioPluginMB::PrepareCrossoverStorage()
{
    // The running states of every family, so that a switch while audio runs allocates nothing:
    // the IIR states of every channel slot, and the convolution states of every band sized for
    // the longest kernel any linear-phase type or analog mode designs at this rate.
    const int32_t n = std::clamp(m_bandCount, 1, kMaxBands);
    const int32_t slots = ChannelSlots();
    const int32_t frames = std::max(m_scratchFrames, 1);
    while (static_cast<int32_t>(m_analogCrossoverStates.size()) < slots)
        m_analogCrossoverStates.push_back(std::make_unique<YAnalogCrossoverState>());
    m_analogCrossoverStates.resize(static_cast<size_t>(slots));
    for (auto& state : m_analogCrossoverStates)
    {
        state->Clear();
        state->Reserve(frames);
    }
    if (!m_linearPhase)
        m_linearPhase = std::make_unique<YLinearPhaseDesigner>();
    m_linearPhase->StartWorker();
    m_spectral.StartWorker();
    int32_t longest = 0;
    for (const int32_t effective : {static_cast<int32_t>(kAnalogLP), static_cast<int32_t>(kLinearPhase)})
        longest = std::max(longest, LinearPhaseRequest(effective, YAnalogCrossover::kModeCount - 1).length);
    YFFTConvolver sizing;
    sizing.SetLength(longest);
    sizing.PrepareSpectrum();
    m_linearPhaseStates.resize(static_cast<size_t>(slots));
    for (auto& list : m_linearPhaseStates)
    {
        if (static_cast<int32_t>(list.size()) != n)
            list = std::vector<YFFTConvolverState>(static_cast<size_t>(n));
        for (YFFTConvolverState& state : list)
        {
            sizing.Reserve(state, frames);
            state.Restart();
        }
    }
}

void YAudioPluginMB::SetupLevelCrossover() noexcept
{
    if (m_bandCount < 2)
        return;
    const int32_t n = std::min(m_bandCount, static_cast<int32_t>(kMaxBands));
    double thresholds[kMaxBands - 1] = {};
    for (int32_t j = 0; j + 1 < n && j < static_cast<int32_t>(m_crossoverParameters.size()); ++j)
    {
        const double x = Position(m_crossoverParameters[static_cast<size_t>(j)]->Value().Reference().Get());
        thresholds[j] = 8.685889638065037 * std::log(std::max(x * x, static_cast<double>(0.0001f)));
    }
    const double s = m_levelSlopeParameter.Value().Reference().Get();
    m_levelCrossover.Setup(n, thresholds, 10.0 * s * s * s + 0.1);
}

void YAudioPluginMB::BuildCrossover(int32_t type, int32_t mode, bool reset)
{
    const int32_t n = m_bandCount;
    if (type > kSerial)
        type = kSerial;
    // Whatever was on its way for another crossover is stale now; the storage of the other
    // families is kept for a later switch.
    m_switchTarget = -1;
    if (m_linearPhase)
        m_linearPhase->Rebuild();
    m_spectral.Rebuild();
    if (reset)
        PrepareCrossoverStorage();
    if (n < 2)
    {
        if (!m_bandMidiChannelMasks.empty())
            m_bandMidiChannelMasks[0] = 0xFFFFFFFFu;
        if (!m_bandPlugins.empty())
            m_bandPlugins[0]->SetChannelMask(0xFFFFFFFFu);
        if (reset)
            m_spectral.Rebuild().splitters.clear();
        m_crossoverLatency = 0;
        m_crossoverType = type;
        SetDisplayOverrides(type);
        return;
    }

    // Every band receives its own channel index and all channel indices from the band plug-in
    // count upward; the count is this plug-in's own, so plug-ins with different band counts keep
    // their own masks.
    const int32_t k = GetBandPluginCount();
    const uint32_t upper = k >= 32 ? 0u : (0xFFFFFFFFu << k);
    for (int32_t b = 0; b < n && b < k; ++b)
    {
        const uint32_t mask = upper | (1u << b);
        m_bandMidiChannelMasks[static_cast<size_t>(b)] = mask;
        m_bandPlugins[static_cast<size_t>(b)]->SetChannelMask(mask);
    }

    double v[kMaxBands - 1] = {};
    for (int32_t j = 0; j + 1 < n; ++j)
        v[j] = m_crossoverParameters[static_cast<size_t>(j)]->Value().Reference().Get();
    const double rate = m_processingRate > 0.0 ? static_cast<double>(m_processingRate) : 44100.0;

    if (reset && !IsSpectralType(type))
    {
        // Splitters and kernels that a switch while audio runs can take over: none of an old
        // layout, and kernels of the band count in force.
        m_spectral.Rebuild().splitters.clear();
        if (!IsLinearPhaseType(RequestedCrossoverType()))
            YCatchAll::Run("YAudioPluginMB::BuildCrossover kernels", false, [&] {
                m_linearPhase->Build(LinearPhaseRequest(kLinearPhase, 0), m_analogCrossover);
                return true;
            });
    }
    if (type >= kLevel)
    {
        if (type == kParallel || type == kSerial)
        {
            m_crossoverLatency = 0;
            m_crossoverType = type;
            SetDisplayOverrides(type);
            return;
        }
        double x[kMaxBands - 1] = {};
        for (int32_t j = 0; j + 1 < n; ++j)
            x[j] = Position(v[j]);
        if (type == kLevel)
        {
            m_crossoverLatency = 0;
            SetupLevelCrossover();
            if (m_crossoverType != kLevel)
                SetDisplayOverrides(kLevel);
            m_crossoverType = kLevel;
            return;
        }
        if (type == kPanorama || type == kMidSide)
        {
            m_crossoverLatency = 0;
            if (reset)
                m_panoramaCrossover.Reset();
            m_panoramaCrossover.SetBands(n, x, type == kMidSide);
            m_crossoverType = type;
            SetDisplayOverrides(type);
            return;
        }
        YSpectralDesigner::Configure(m_spectral.Rebuild(), SpectralRequest(type), false);
        // Later moves of the spectral resolution are configured off the audio thread.
        m_spectral.StartWorker();
        m_crossoverLatency = m_spectral.Current().splitters.front()->Latency();
        m_crossoverType = type;
        SetDisplayOverrides(type);
        return;
    }

    mode = std::clamp(mode, 0, YAnalogCrossover::kModeCount - 1);
    const int32_t effective = EffectiveCrossoverType(type, mode);
    double f[kMaxBands - 1] = {};
    for (int32_t j = 0; j + 1 < n; ++j)
        f[j] = DesignedFrequency(v[j], rate);
    const int32_t slots = ChannelSlots();
    if (effective == kAnalog)
    {
        m_crossoverLatency = 0;
        m_analogCrossover.Design(n, f, rate, mode);
        // The set-up made the states of every slot; a switch to this type starts them over.
        if (static_cast<int32_t>(m_analogCrossoverStates.size()) != slots)
        {
            while (static_cast<int32_t>(m_analogCrossoverStates.size()) < slots)
                m_analogCrossoverStates.push_back(std::make_unique<YAnalogCrossoverState>());
            m_analogCrossoverStates.resize(static_cast<size_t>(slots));
        }
        for (auto& state : m_analogCrossoverStates)
        {
            if (reset || m_crossoverType != kAnalog)
                state->Clear();
            state->Reserve(std::max(m_scratchFrames, 1));
        }
        m_crossoverType = kAnalog;
        SetDisplayOverrides(kAnalog);
        return;
    }
    if (!m_linearPhase)
        m_linearPhase = std::make_unique<YLinearPhaseDesigner>();
    m_linearPhase->Build(LinearPhaseRequest(effective, mode), m_analogCrossover);
    // Later moves of a band limit are designed off the audio thread.
    m_linearPhase->StartWorker();
    YLinearPhaseCrossover& kernels = m_linearPhase->Current();
    m_crossoverLatency = kernels.Latency();
    m_linearPhaseStates.resize(static_cast<size_t>(slots));
    for (auto& list : m_linearPhaseStates)
    {
        // One state per kernel, sized for the longest sub-block, so that blocks never allocate.
        if (static_cast<int32_t>(list.size()) != n)
            list = std::vector<YFFTConvolverState>(static_cast<size_t>(n));
        for (int32_t b = 0; b < n; ++b)
        {
            YFFTConvolverState& state = list[static_cast<size_t>(b)];
            kernels.Kernel(b).Reserve(state, std::max(m_scratchFrames, 1));
            if (reset || m_crossoverType != effective)
                state.Restart();
        }
    }
    m_crossoverType = effective;
    SetDisplayOverrides(effective);
}
