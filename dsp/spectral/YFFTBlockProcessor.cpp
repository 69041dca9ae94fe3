/*
 * Cuts a stream into overlapping blocks and runs the callbacks on each full one. SetSize derives
 * the overlap, window, buffers and transform from the requested settings, and Process refuses to
 * run until these match the block size. Between calls, m_fill and the front of m_input hold the
 * unfinished block.
 */
#include "dsp/spectral/YFFTBlockProcessor.h"

#include "platform/primitives/YVec.h"

#include <algorithm>

YFFTBlockProcessor::YFFTBlockProcessor() : m_window(YSignalWindow::kHann, 170.0)
{
    m_fft.SetDivideInverse(true);
    m_fft.SetScale(1.0f);
}

YFFTBlockProcessor::~YFFTBlockProcessor() = default;

void YFFTBlockProcessor::SetSize()
{
    const int n = std::max(m_blockSize, 0);
    m_fill = std::min(m_fill, n);
    m_window.Set(n, YSignalWindow::kHann, false);
    int overlap = static_cast<int>(m_overlapFraction * n);
    // An overlap of at most n - 1 makes each block take in a new sample; with n kept, Process
    // would copy 0 samples per turn and never end.
    overlap = std::clamp(overlap, 0, std::max(n - 1, 0));
    m_overlap = overlap;
    m_actualOverlapFraction = n > 0 ? static_cast<double>(overlap) / n : 0.0;
    m_hopFraction = 1.0 - m_overlapFraction;
    if (m_input.Count() < n)
        m_input.SetCount(n);
    if (m_work.Count() < n)
        m_work.SetCount(n);
    // Prepared here rather than at the first block, so that Process never allocates.
    m_fft.SetSize(n);
}

void YFFTBlockProcessor::Reset()
{
    if (m_blockSize == 0)
        return;
    m_fill = 0;
    YVec::Zero(m_input.Data(), m_input.Count());
    YVec::Zero(m_work.Data(), m_work.Count());
}

void YFFTBlockProcessor::Process(const float* samples, int count)
{
    const int n = m_blockSize;
    // Until SetSize has applied this size there are no buffers for it.
    if (n <= 0 || m_input.Count() < n || m_work.Count() < n || m_window.Length() != n || m_fft.Size() != n)
        return;
    const int overlap = m_overlap;
    float* input = m_input.Data();
    float* work = m_work.Data();
    while (count > 0)
    {
        const int k = std::min(count, n - m_fill);
        YVec::Copy(samples, input + m_fill, k);
        m_fill += k;
        if (m_fill >= n)
        {
            OnBlock(n, input);
            // The product goes to the work buffer so that the input stays raw for the next block's
            // overlap.
            YVec::Multiply(input, m_window.Data(), work, n);
            OnWindowedBlock(n, work);
            m_fft.Forward(work, work);
            OnSpectrum(n, work);
            // Source and target ranges intersect once the overlap exceeds half a block: with n =
            // 1024 and 896 kept, samples 128..1023 move to 0..895.
            YVec::Move(input + n - overlap, input, overlap);
            m_fill = overlap;
        }
        samples += k;
        count -= k;
    }
}

void YFFTBlockProcessor::OnBlock(int, const float*)
{
}

void YFFTBlockProcessor::OnWindowedBlock(int, float*)
{
}

void YFFTBlockProcessor::OnSpectrum(int, float*)
{
}
