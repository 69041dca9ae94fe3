/*
 * Collects one spectrum per analysed frame in a waiting list and later moves the rows into a ring
 * that the picture is drawn from. OnFrame fills the list, MoveInPending empties it into the ring,
 * and NextRowToRender then follows the write position to name the rows still to be drawn. Nothing
 * is collected until Resize has given the ring a length. The static functions turn decibels into
 * levels and levels into pixels without touching the history.
 */
#include "analyzers/spectrum/YSonogramHistory.h"

#include "analyzers/spectrum/YSpectrumAnalyzer.h"
#include "foundation/core/YScopedLock.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kBins = YSpectrumAnalyzer::kDisplayBins;

YFloatArray SilentRow()
{
    YFloatArray row;
    row.SetCount(kBins);
    YVec::Zero(row.Data(), kBins);
    return row;
}

// Mixes the four 8-bit channels with weights t and 255 - t. The shift divides by 256, not 255, so
// two channels of 255 give 254; RenderPixels therefore takes the palette colour directly at both
// ends of t.
uint32_t Blend(uint32_t low, uint32_t high, uint32_t t)
{
    uint32_t result = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const uint32_t a = (low >> shift) & 0xFFu;
        const uint32_t b = (high >> shift) & 0xFFu;
        result |= (((b * t + a * (255u - t)) >> 8) & 0xFFu) << shift;
    }
    return result;
}

} // namespace

YSonogramHistory::YSonogramHistory(YSpectrumAnalyzer& analyzer) : m_analyzer(analyzer) {}

YSonogramHistory::~YSonogramHistory() = default;

void YSonogramHistory::OnFrame(YSpectrumChannel& channel)
{
    YScopedLock lock(m_lock);
    if (m_ringLength == 0 || m_pendingCount >= kMaxPending)
        return;
    // The list grows by one row when a backlog exceeds every earlier one; otherwise the row from
    // an earlier round is overwritten.
    if (m_pending.Count() <= m_pendingCount)
        m_pending.Add(SilentRow());
    m_analyzer.ComputeSpectrum(channel, m_pending[m_pendingCount].Data(), m_kind, m_deharmonize);
    ++m_pendingCount;
}

int32_t YSonogramHistory::MoveInPending()
{
    YScopedLock lock(m_lock);
    const int32_t moved = m_ringLength > 0 ? m_pendingCount : 0;
    for (int32_t i = 0; i < moved; ++i)
    {
        // If more rows wait than the ring holds, later ones overwrite earlier ones: 150 rows moved
        // into a ring of 100 leave the last 100.
        YVec::Copy(m_pending[i].Data(), m_rows[m_writePosition].Data(), kBins);
        m_writePosition = (m_writePosition + 1) % m_ringLength;
    }
    // Rows still waiting while the ring has no length are discarded here.
    m_pendingCount = 0;
    return moved;
}

// Equal positions mean that the reader has caught up, so callers repeat this until it returns
// false.
bool YSonogramHistory::NextRowToRender(int32_t& row) noexcept
{
    if (m_ringLength == 0 || m_readPosition == m_writePosition)
        return false;
    row = m_readPosition;
    m_readPosition = (m_readPosition + 1) % m_ringLength;
    return true;
}

void YSonogramHistory::Resize(int32_t height)
{
    YScopedLock lock(m_lock);
    const int32_t r = std::max(height, 0);
    while (m_rows.Count() < r)
        m_rows.Add(SilentRow());
    if (m_rows.Count() > r)
        m_rows.SetCount(r);
    // Waiting rows are left alone and enter the resized ring with the next move.
    m_ringLength = r;
    m_writePosition = 0;
    m_readPosition = 0;
}

void YSonogramHistory::Clear()
{
    YScopedLock lock(m_lock);
    m_rows.Clear();
    m_pending.Clear();
    m_pendingCount = 0;
    // A length of 0 also makes OnFrame return early, so no rows gather before the next Resize.
    m_ringLength = 0;
    m_writePosition = 0;
    m_readPosition = 0;
}

void YSonogramHistory::ToColorScale(float* decibels, int32_t n, double floorDb)
{
    const auto f = static_cast<float>(floorDb);
    // A floor of 0 leaves the values untouched, as the scale below divides by it. With a floor of
    // -60, -30 dB becomes 0.5.
    if (f == 0.0f)
        return;
    for (int32_t i = 0; i < n; ++i)
        decibels[i] = std::clamp((decibels[i] - f) * (-1.0f / f), 0.0f, 1.0f);
}

void YSonogramHistory::RenderPixels(const float* levels, int32_t width, double viewMin, double viewMax,
                                    const uint32_t (&palette)[kPaletteSize], uint32_t* pixels)
{
    if (width <= 0)
        return;
    // Display bins per pixel choose the sampler: interpolation, the larger neighbour, or the
    // maximum over the bins a pixel covers.
    const double e = (viewMax - viewMin) * kBins / width;
    const int32_t spread = static_cast<int32_t>(e) / 2;
    for (int32_t j = 0; j < width; ++j)
    {
        const double x = viewMin + (viewMax - viewMin) * j / std::max(width - 1, 1);
        const double position = x * (kBins - 1);
        // Stopping at the second-last bin keeps i + 1 valid; at the right edge the interpolation
        // weight reaches 1 instead.
        const int32_t i = std::clamp(static_cast<int32_t>(position), 0, kBins - 2);
        float v;
        if (e <= 1.0)
        {
            const auto t = static_cast<float>(std::clamp(position - i, 0.0, 1.0));
            v = levels[i] + t * (levels[i + 1] - levels[i]);
        }
        else if (e <= 3.0)
            v = std::max(levels[i], levels[i + 1]);
        else
        {
            const int32_t lo = std::max(i - spread, 0);
            const int32_t hi = std::min(i + spread, kBins - 1);
            v = YVec::Max(levels + lo, hi - lo + 1);
        }
        // A level of 0.5 gives 2.5, so k is 2 and t is 128, about halfway between the third and
        // fourth colours. Levels from 0.8 up reach the last colour, and limiting k to 3 keeps k +
        // 1 inside the palette.
        const float s5 = std::min(std::max(5.0f * v, 0.0f), 4.0f);
        const int32_t k = std::min(static_cast<int32_t>(s5), 3);
        const auto t = static_cast<uint32_t>(std::lround((s5 - static_cast<float>(k)) * 255.0f));
        pixels[j] = t >= 255u ? palette[k + 1] : t == 0u ? palette[k] : Blend(palette[k], palette[k + 1], t);
    }
}
