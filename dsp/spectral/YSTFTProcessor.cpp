/*
 * Cuts multichannel input into overlapping frames, hands their spectra to an overridable callback
 * and overlap-adds the results into a continuous output. The setters only store values; Setup
 * turns them into the window, transform, buffers and pointer tables, and Process writes silence
 * while the sized frame differs from the requested one. A single fill count and a single read
 * offset serve all channels, so the channels advance in lockstep and calls of any length can split
 * a frame.
 */
#include "dsp/spectral/YSTFTProcessor.h"

#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

YSTFTProcessor::YSTFTProcessor() : m_window(YSignalWindow::kHann, 170.0)
{
    // The first Setup with a positive frame size finds this flag set, which sends it into the
    // transform branch to switch the flag off.
    m_fft.SetDivideInverse(true);
    m_fft.SetScale(1.0f);
}

YSTFTProcessor::~YSTFTProcessor() = default;

void YSTFTProcessor::SetLayout(int32_t channels, int32_t stride, int32_t inputBuses, int32_t outputBuses) noexcept
{
    m_channels = std::max(channels, 1);
    // Clamped against the channel count already raised above, so slots bus * stride + channel of
    // two buses cannot coincide.
    m_stride = std::max(stride, m_channels);
    m_inputBuses = std::max(inputBuses, 1);
    m_outputBuses = std::max(outputBuses, 1);
}

int32_t YSTFTProcessor::OverlapSamples(double fraction, int32_t frameSize) noexcept
{
    const double product = fraction * static_cast<double>(frameSize);
    // NaN and out-of-range fractions land inside 0 .. N - 1.
    int32_t overlap = 0;
    // A NaN product fails both comparisons and leaves 0. With 1024 samples, 0.875 gives 896 (hop
    // 128), and 1.0 gives 1023, which keeps the hop at 1.
    if (product >= static_cast<double>(frameSize - 1))
        overlap = frameSize - 1;
    else if (product > 0.0)
        overlap = static_cast<int32_t>(product);
    // A frame size of 0 takes the first branch with -1 and is lifted to 0 here.
    return std::max(overlap, 0);
}

void YSTFTProcessor::ComputeOverlap() noexcept
{
    m_overlapSamples = OverlapSamples(m_overlapFraction, m_frameSize);
    m_actualOverlapFraction = static_cast<double>(m_overlapSamples) / static_cast<double>(m_frameSize);
    m_hopFraction = 1.0 - m_overlapFraction;
}

void YSTFTProcessor::Setup()
{
    if (m_frameSize <= 0)
        return;
    // Compared in samples, not as fractions: at 1024, going from 0.875 to 0.8755 still gives 896
    // and does not restart the stream.
    const int32_t previousOverlap = m_overlapSamples;
    ComputeOverlap();
    bool restart = m_overlapSamples != previousOverlap;
    if (m_window.Length() != m_frameSize)
    {
        m_window.Generate(m_frameSize, YSignalWindow::kHann, true);
        restart = true;
    }
    // Both directions unscaled: Process applies the one factor that makes the overlap-add unity.
    if (m_fft.Size() != m_frameSize || m_fft.DivideInverse())
    {
        m_fft.SetSize(0);
        m_fft.SetDivideInverse(false);
        m_fft.SetSize(m_frameSize);
    }
    if (m_sizedFrame != m_frameSize || m_sizedChannels != m_channels || m_sizedStride != m_stride
        || m_sizedInputBuses != m_inputBuses || m_sizedOutputBuses != m_outputBuses)
    {
        SizeBuffers();
        restart = true;
    }
    // Reset is virtual, so an override runs here as well, after the buffers and tables exist.
    if (restart)
        Reset();
}

void YSTFTProcessor::SizeBuffers()
{
    const int32_t n = m_frameSize;
    const int32_t inputs = m_inputBuses * m_channels;
    const int32_t outputs = m_outputBuses * m_channels;
    m_inputFrames.SetCount(inputs * n);
    // Two frames long: Process adds N samples starting at the hop, and the hop can be as large as
    // N.
    m_outputAccumulators.SetCount(outputs * 2 * n);
    m_inputSpectra.SetCount(inputs * n);
    m_outputSpectra.SetCount(outputs * n);
    // Emptied first so that all slots are new and zeroed; those between the channel count and the
    // stride then stay null.
    m_framePointers.SetCount(0);
    m_framePointers.SetCount(m_inputBuses * m_stride);
    m_inputSpectrumPointers.SetCount(0);
    m_inputSpectrumPointers.SetCount(m_inputBuses * m_stride);
    m_accumulatorPointers.SetCount(0);
    m_accumulatorPointers.SetCount(m_outputBuses * m_stride);
    m_outputSpectrumPointers.SetCount(0);
    m_outputSpectrumPointers.SetCount(m_outputBuses * m_stride);
    for (int32_t bus = 0; bus < m_inputBuses; ++bus)
        for (int32_t c = 0; c < m_channels; ++c)
        {
            // Sample blocks are packed by channel while the tables follow the stride. With 2
            // channels and stride 4, bus 1 channel 0 is block 2 but slot 4. The pointers aim into
            // the buffers, so any resize must refill them.
            const int32_t block = bus * m_channels + c;
            m_framePointers[bus * m_stride + c] = m_inputFrames.Data() + block * n;
            m_inputSpectrumPointers[bus * m_stride + c] = m_inputSpectra.Data() + block * n;
        }
    for (int32_t bus = 0; bus < m_outputBuses; ++bus)
        for (int32_t c = 0; c < m_channels; ++c)
        {
            const int32_t block = bus * m_channels + c;
            m_accumulatorPointers[bus * m_stride + c] = m_outputAccumulators.Data() + block * 2 * n;
            m_outputSpectrumPointers[bus * m_stride + c] = m_outputSpectra.Data() + block * n;
        }
    m_sizedFrame = m_frameSize;
    m_sizedChannels = m_channels;
    m_sizedStride = m_stride;
    m_sizedInputBuses = m_inputBuses;
    m_sizedOutputBuses = m_outputBuses;
}

void YSTFTProcessor::Reset()
{
    if (m_frameSize <= 0)
        return;
    ComputeOverlap();
    // Starting with the overlap already filled by zeros completes the first frame after one hop:
    // 128 samples for N = 1024 and overlap 896.
    m_fill = m_overlapSamples;
    m_outputOffset = 0;
    YVec::Zero(m_inputFrames.Data(), m_inputFrames.Count());
    YVec::Zero(m_outputAccumulators.Data(), m_outputAccumulators.Count());
}

void YSTFTProcessor::ProcessFrame(float* const*, float* const*, int32_t)
{
}

void YSTFTProcessor::Process(const float* const* inputs, float* const* outputs, int32_t n) noexcept
{
    const int32_t frame = m_frameSize;
    if (n <= 0)
        return;
    if (frame <= 0 || m_sizedFrame != frame || m_fft.Size() != frame)
    {
        // Not set up: no frame arithmetic, silence out.
        if (outputs != nullptr)
            for (int32_t i = 0; i < m_outputBuses * m_stride; ++i)
                if (outputs[i] != nullptr)
                    YVec::Zero(outputs[i], n);
        return;
    }
    const int32_t overlap = m_overlapSamples;
    const int32_t hop = frame - overlap;
    // The unnormalised inverse gives N times the frame, and the complemented window overlaps to
    // N / (2 hop): hop fraction over window sum undoes both. A window summing to 0 cannot occur for a
    // complemented window; it is guarded all the same.
    const float windowSum = m_window.Sum();
    // With N = 1024 and overlap 0.875 the window sums to 512, so the scale is 0.125 / 512 =
    // 1/4096. That cancels the inverse's 1024 times the 4 from overlapping windows.
    const float scale = windowSum > 0.0f ? static_cast<float>(m_hopFraction / windowSum) : 0.0f;
    const bool scaled = std::fabs(static_cast<double>(scale) - 1.0) >= 1e-10;
    int32_t consumed = 0;
    int32_t written = 0;
    while (consumed < n)
    {
        const int32_t k = std::min(n - consumed, frame - m_fill);
        for (int32_t bus = 0; bus < m_inputBuses; ++bus)
            for (int32_t c = 0; c < m_channels; ++c)
            {
                const int32_t index = bus * m_stride + c;
                YVec::Copy(inputs[index] + consumed, m_framePointers[index] + m_fill, k);
            }
        m_fill += k;
        consumed += k;
        // The input ran out inside a frame; the part collected so far waits in the frame buffer
        // for the next call.
        if (m_fill < frame)
            break;
        for (int32_t bus = 0; bus < m_inputBuses; ++bus)
            for (int32_t c = 0; c < m_channels; ++c)
            {
                const int32_t index = bus * m_stride + c;
                float* spectrum = m_inputSpectrumPointers[index];
                // The product goes to the spectrum buffer because the next frame reuses the
                // unwindowed overlap.
                YVec::Multiply(m_framePointers[index], m_window.Data(), spectrum, frame);
                m_fft.Forward(spectrum, spectrum);
            }
        // Also runs when outputs is null, for analysis alone. An exception leaving an override
        // would end the program, since Process is noexcept.
        ProcessFrame(m_inputSpectrumPointers.Data(), m_outputSpectrumPointers.Data(), frame);
        int32_t q = hop;
        if (outputs != nullptr)
        {
            q = std::min(hop, n - written);
            for (int32_t bus = 0; bus < m_outputBuses; ++bus)
                for (int32_t c = 0; c < m_channels; ++c)
                {
                    const int32_t index = bus * m_stride + c;
                    float* spectrum = m_outputSpectrumPointers[index];
                    float* accumulator = m_accumulatorPointers[index];
                    m_fft.Inverse(spectrum, spectrum);
                    if (scaled)
                        YVec::MultiplyConstant(spectrum, scale, frame);
                    // Must precede the copy below: with a read offset above 0, the copy reaches
                    // past the hop into samples this frame still contributes to. For hop 2 and
                    // offset 1 it reads indices 1 and 2, and index 2 needs this frame.
                    YVec::Add(spectrum, accumulator + hop, frame);
                    if (q > 0)
                        YVec::Copy(accumulator + m_outputOffset, outputs[index] + written, q);
                    YVec::Move(accumulator + hop, accumulator, frame + overlap);
                    // The space freed by the shift must be zero, because later frames are added
                    // onto it.
                    YVec::Zero(accumulator + frame + overlap, hop);
                }
            written += q;
        }
        // The shift moved the data down by a hop while q samples were read. A call ending early,
        // say q = 1 of hop 2, takes offset 1 back to 0. Without outputs q equals the hop and the
        // offset stays put.
        m_outputOffset += q - hop;
        for (int32_t bus = 0; bus < m_inputBuses; ++bus)
            for (int32_t c = 0; c < m_channels; ++c)
            {
                float* frameData = m_framePointers[bus * m_stride + c];
                YVec::Move(frameData + hop, frameData, overlap);
            }
        m_fill = overlap;
    }
    if (outputs != nullptr && written < n)
    {
        // These samples lie below the hop, where no later frame adds anything, so they are final.
        // While outputs are supplied, the offset ends each call equal to fill minus overlap.
        const int32_t owed = n - written;
        for (int32_t bus = 0; bus < m_outputBuses; ++bus)
            for (int32_t c = 0; c < m_channels; ++c)
            {
                const int32_t index = bus * m_stride + c;
                YVec::Copy(m_accumulatorPointers[index] + m_outputOffset, outputs[index] + written, owed);
            }
        m_outputOffset += owed;
    }
}
