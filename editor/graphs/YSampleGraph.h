#pragma once

#include "graphics/raster/YBitmap.h"
#include "gui/shared/graphs/YGraphLayer.h"

#include <cstdint>

class YAudioBuffer;

/// The graph layer that shows an audio buffer's waveform (the buffer is the host's and not owned):
/// the visible frames and amplitudes of the view, drawn into a picture of the plot's size that is
/// drawn again only after a view change or a new plot size, then stretched over the plot with the
/// layer colour's alpha. Optionally the buffer's length in seconds at the top right. GUI thread.
class YSampleGraph : public YGraphLayer
{
public:
    /// Sample flag bits: time along Y, the picture out of date, the length shown.
    static constexpr uint8_t kVertical = 0x01, kOutOfDate = 0x02, kShowLength = 0x08;

    /// Opacity 0.75, no buffer, all channels, bipolar, length font 4.
    YSampleGraph();

    /// The buffer shown (null: none); the picture is drawn again.
    void SetBuffer(const YAudioBuffer* buffer) noexcept;
    const YAudioBuffer* GetBuffer() const noexcept { return m_buffer; }
    uint8_t GetSampleFlags() const noexcept { return m_sampleFlags; }
    void SetSampleFlag(uint8_t flag, bool on) noexcept;
    /// The channel shown, -1 for all of them.
    void SetChannel(int32_t channel) noexcept;
    /// Unipolar: the amplitude view 0..1 is the sample range 0..1, else -1..1.
    void SetUnipolar(bool unipolar) noexcept;
    void SetFontIndex(int32_t index) noexcept { m_font = index; }
    /// The picture as last drawn (empty without buffer or plot).
    const YBitmap& GetPicture() const noexcept { return m_picture; }
    /// How often the picture was drawn.
    int32_t GetRenderCount() const noexcept { return m_renders; }

    void UpdateMapping(YGraphLayerOwner& owner) override;
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

private:
    /// Draws the picture when it is out of date or of another size; false when there is nothing to
    /// show.
    bool Render(YGraphLayerOwner& owner, YDrawer& drawer);

    const YAudioBuffer* m_buffer = nullptr;
    YBitmap m_picture;
    uint8_t m_sampleFlags = kOutOfDate;
    int32_t m_font = 4;
    bool m_unipolar = false;
    int32_t m_channel = -1;
    int32_t m_renders = 0;
};
