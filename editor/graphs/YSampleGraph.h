#pragma once

#include "generators/audio/YWaveformRender.h"
#include "graphics/raster/YBitmap.h"
#include "gui/shared/graphs/YGraphLayer.h"

#include <cstdint>

class YAudioBuffer;

/// The graph layer that shows an audio buffer's waveform (the buffer is the host's and not owned):
/// the visible frames and amplitudes of the view, drawn into a picture of the plot's size on the
/// thread pool (`YWaveformRender`) whenever what it shows changed, and stretched over the plot
/// with the layer colour's alpha. A paint never waits for a picture: it shows the last finished
/// one and the plot is painted again when the next is ready. Optionally the buffer's length in
/// seconds at the top right.
///
/// The jobs draw from a copy of the buffer that the first paint after `SetBuffer` takes, so the
/// buffer's owner may change or free it while a picture is drawn; changed contents are shown once
/// the buffer is set again.
/// GUI thread.
class YSampleGraph : public YGraphLayer
{
public:
    /// Sample flag bits: time along Y, the picture out of date, the length shown.
    static constexpr uint8_t kVertical = 0x01, kOutOfDate = 0x02, kShowLength = 0x08;

    /// Opacity 0.75, no buffer, all channels, bipolar, length font 4.
    YSampleGraph();

    /// The buffer shown (null: none); the picture is drawn again, also for the same buffer (its
    /// contents may have changed), and a picture in flight is stopped.
    void SetBuffer(const YAudioBuffer* buffer) noexcept;
    const YAudioBuffer* GetBuffer() const noexcept { return m_buffer; }
    uint8_t GetSampleFlags() const noexcept { return m_sampleFlags; }
    void SetSampleFlag(uint8_t flag, bool on) noexcept;
    /// The channel shown, -1 for all of them.
    void SetChannel(int32_t channel) noexcept;
    /// Unipolar: the amplitude view 0..1 is the sample range 0..1, else -1..1.
    void SetUnipolar(bool unipolar) noexcept;
    void SetFontIndex(int32_t index) noexcept { m_font = index; }
    /// The picture shown, as last finished (empty without buffer or plot).
    const YBitmap& GetPicture() const noexcept { return m_render.GetPicture(); }
    /// How often a picture was started.
    int32_t GetRenderCount() const noexcept { return m_renders; }
    /// Whether a picture is being drawn.
    bool IsRendering() const noexcept { return m_render.IsBusy(); }

    void UpdateMapping(YGraphLayerOwner& owner) override;
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

private:
    /// What the picture is to show now; no buffer in it when there is nothing to show.
    YWaveformRenderSettings WantedPicture(YGraphLayerOwner& owner, YDrawer& drawer) const;
    /// Brings the picture shown up to date, or starts drawing it; false when there is nothing to
    /// show.
    bool UpdatePicture(YGraphLayerOwner& owner, YDrawer& drawer);
    /// A picture is ready (or a render stopped): the plot is painted again.
    void OnRenderFinished(YEventArgs& args);
    /// Something the picture shows changed.
    void Changed() noexcept;

    const YAudioBuffer* m_buffer = nullptr;
    uint8_t m_sampleFlags = kOutOfDate;
    int32_t m_font = 4;
    bool m_unipolar = false;
    int32_t m_channel = -1;
    int32_t m_renders = 0;
    /// Counts the changes; part of the settings, so that a change always asks for a new picture.
    uint32_t m_generation = 0;
    /// The settings of the render in flight, and of the last one that failed (not tried again).
    YWaveformRenderSettings m_started;
    YWaveformRenderSettings m_failed;
    /// Last: stopped and waited for before anything else of the graph goes.
    YWaveformRender m_render;
};
