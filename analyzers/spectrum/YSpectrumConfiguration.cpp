/*
 * Turns a request into a ready analysis set-up, each step building on the one before: the input
 * rate gives the decimation and analysis rate, these with the FFT length give the window, and the
 * whole display map supplies the frequencies that bound the level maps. Apply sets the window type
 * before Configure, which reuses the window's current type when a new length makes it regenerate.
 */
#include "analyzers/spectrum/YSpectrumConfiguration.h"

#include "foundation/core/YPowerOfTwo.h"

#include <algorithm>
#include <cmath>

namespace
{

// Butterworth quality factors of the eighth-order low-pass cascades (four sections).
constexpr double kButterworthQ[YSpectrumLevel::kSections] = {2.5629154477, 0.8999762231, 0.6013448869,
                                                             0.5097955791};
constexpr double kKaiserAttenuation = 170.0;

// Only grows, so a scratch array can stay longer than the current FFT length and its count must
// not be taken for N.
void EnsureCount(YFloatArray& array, int32_t n)
{
    if (array.Count() < n)
        array.SetCount(n);
}

} // namespace

YSpectrumConfiguration::YSpectrumConfiguration() : window(YSignalWindow::kHann, kKaiserAttenuation) {}

void YSpectrumConfiguration::Apply(const Request& request)
{
    SetWindowType(request.windowType);
    Configure(request.sampleRate, request.fftSize, request.upperFrequency, request.timeResolution);
}

void YSpectrumConfiguration::SetWindowType(int32_t type)
{
    const int32_t t = std::clamp(type, 0, YSignalWindow::kTypeCount - 1);
    if (t == window.Type())
        return;
    window.Generate(window.Length(), t, false);
    magnitudeScale = window.Sum() > 0.0f ? 1.0f / window.Sum() : 0.0f;
}

void YSpectrumConfiguration::Configure(double sampleRate, int32_t fftSize, int32_t upperFrequency,
                                       double timeResolution)
{
    inputRate = sampleRate;
    if (sampleRate > 100000.0)
    {
        const auto whole = static_cast<int32_t>(sampleRate);
        int32_t d = whole / 50000;
        if (whole >= 150000)
            d = PowerOfTwoAtLeast(d);
        // At 192000 Hz d is 3, raised to 4; 192000 / 4 = 48000 falls below 50000, so d drops to 2
        // and the analysis rate becomes 96000 Hz.
        decimation = sampleRate / d >= 50000.0 ? d : d / 2;
        for (int32_t i = 0; i < antiAliasCount; ++i)
            antiAlias[i].Set(YBiquadFilter::kLowPass, 0.0, 24900.0, static_cast<float>(sampleRate), kButterworthQ[i]);
        analysisRate = sampleRate / decimation;
    }
    else
    {
        decimation = 1;
        analysisRate = sampleRate;
    }

    const int32_t n = std::max(fftSize, 2);
    fft.SetSize(n);
    const int32_t e = std::min(n, static_cast<int32_t>(analysisRate * 0.02));
    // A non-finite resolution counts as 0, which gives the full-length window.
    const double c = std::isfinite(timeResolution) ? std::clamp(timeResolution, 0.0, 1.0) : 0.0;
    // With N = 16384, 48000 Hz and c = 0.5, e is 960 and the window gets 960 + 0.25 x 15424 = 4816
    // samples.
    const int32_t w = std::max(e, std::min(n, e + static_cast<int32_t>((1.0 - c) * (1.0 - c) * (n - e))));
    if (w != window.Length())
        window.Generate(w, window.Type(), false);
    magnitudeScale = window.Sum() > 0.0f ? 1.0f / window.Sum() : 0.0f;
    frameWork.SetCount(n);
    magnitudes.SetCount(n / 2);
    EnsureCount(decimationScratch, 4096);
    EnsureCount(octaveScratch, n);

    wholeMap.Configure(n, kDisplayBins, analysisRate, 20.0, upperFrequency);
    // A cutoff of 1 at a rate of 4 means a quarter of whatever rate a level runs at, so one
    // coefficient set suits them all.
    for (int32_t i = 0; i < halfBandCount; ++i)
        halfBand[i].Set(YBiquadFilter::kLowPass, 0.0, 1.0, 4.0, kButterworthQ[i]);
    // The display axis in five regions of about 205 bins, level 0 at the top.
    const float* f = wholeMap.Frequencies();
    // The counts are inclusive index spans (1023 - 613 + 1 = 411), and neighbouring levels
    // overlap.
    levelMaps[0].Configure(n, 411, analysisRate, f[613], f[1023]);
    levelMaps[1].Configure(n, 411, analysisRate / 2, f[408], f[818]);
    levelMaps[2].Configure(n, 411, analysisRate / 4, f[203], f[613]);
    levelMaps[3].Configure(n, 409, analysisRate / 8, f[0], f[408]);
    levelMaps[4].Configure(n, 204, analysisRate / 16, f[0], f[203]);
}
