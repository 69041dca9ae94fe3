#pragma once

#include "analyzers/spectrum/YSpectrumListener.h"
#include "foundation/containers/YFloatArray.h"
#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YCriticalSection.h"

#include <cstdint>

class YSpectrumAnalyzer;

/// The history of the sonogram: one display spectrum per level-0 frame of the channel it listens
/// to, queued (at most 256 waiting) and moved by the paint into a ring of rows as high as the plot,
/// oldest row first from the write position. The ring keeps the raw linear spectra, so a change of
/// the level range or the colours renders every row again.
///
/// Threads: OnFrame runs where the analyzer analyses (the display update) and takes the history's
/// lock only around the waiting rows; the paint moves them into the ring under the same lock and
/// renders without it.
class YSonogramHistory final : public YSpectrumListener
{
public:
    static constexpr int32_t kMaxPending = 256;
    /// Rows per bitmap strip of the picture.
    static constexpr int32_t kStripRows = 64;
    static constexpr int32_t kPaletteSize = 5;

    /// Reads its rows through the analyzer's read-out (kind 0).
    explicit YSonogramHistory(YSpectrumAnalyzer& analyzer);
    ~YSonogramHistory() override;

    /// Queues the channel's current display spectrum, unless the ring has no rows yet (never
    /// painted, or cleared) or 256 rows already wait. Allocates only while the queue grows beyond
    /// every earlier backlog.
    void OnFrame(YSpectrumChannel& channel) override;

    /// The "Deharmonize" amount the rows are read with.
    void SetDeharmonize(double amount) noexcept { m_deharmonize = amount; }
    /// The accumulator kind read for each row (0).
    void SetKind(int32_t kind) noexcept { m_kind = kind; }

    /// Moves the waiting rows into the ring, each at the write position, which then advances.
    /// Returns how many moved.
    int32_t MoveInPending();
    /// The next ring row to render and advances the read position; false when all are rendered.
    bool NextRowToRender(int32_t& row) noexcept;
    /// Sizes the ring for a plot height: both positions restart at 0, rows kept from before stay in
    /// place, new rows are silent. Allocates.
    void Resize(int32_t height);
    /// Deletes rows and waiting rows; the ring is 0 rows long until the next Resize.
    void Clear();

    int32_t RingLength() const noexcept { return m_ringLength; }
    int32_t WritePosition() const noexcept { return m_writePosition; }
    int32_t ReadPosition() const noexcept { return m_readPosition; }
    int32_t PendingCount() const noexcept { return m_pendingCount; }
    /// Strips of 64 rows the picture needs.
    int32_t StripCount() const noexcept { return (m_ringLength + kStripRows - 1) / kStripRows; }
    /// Ring row i, 1024 linear magnitudes.
    const float* Row(int32_t i) const noexcept { return m_rows[i].Data(); }
    /// The ring row shown at screen row y (0 at the top, the oldest).
    int32_t RowAtScreen(int32_t y) const noexcept { return (m_writePosition + y) % m_ringLength; }

    /// Turns a display spectrum in dB into the colour scale's 0..1: floor dB gives 0, 0 dB gives 1.
    static void ToColorScale(float* decibels, int32_t n, double floorDb);
    /// Renders width pixels of a 0..1 spectrum of 1024 display bins for the view range
    /// viewMin..viewMax (0..1 of the axis) through the five colours (0xAARRGGBB), blending the
    /// two colours around each value channel by channel.
    static void RenderPixels(const float* levels, int32_t width, double viewMin, double viewMax,
                             const uint32_t (&palette)[kPaletteSize], uint32_t* pixels);

private:
    YSpectrumAnalyzer& m_analyzer;
    YSmallArray<YFloatArray, 0> m_rows;
    YSmallArray<YFloatArray, 0> m_pending;
    int32_t m_ringLength = 0;
    int32_t m_writePosition = 0;
    int32_t m_readPosition = 0;
    int32_t m_pendingCount = 0;
    int32_t m_kind = 0;
    double m_deharmonize = 0.0;
    YCriticalSection m_lock;
};
