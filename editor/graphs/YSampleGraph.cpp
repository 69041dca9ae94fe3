/*
 * At a paint, the owner's zoom, plot size and colours become one set of render settings, which is
 * compared with the settings of the picture at hand. The setters for buffer, channel, flags and
 * range raise a generation number inside those settings, so their changes show up as a difference
 * too. The paint takes over a finished picture, starts or cancels a render as needed, and
 * stretches what it has over the plot. When a render finishes, its event invalidates the owner's
 * control, and the paint that follows picks the result up.
 */
#include "editor/graphs/YSampleGraph.h"

#include "foundation/format/YFormatter.h"
#include "generators/audio/YAudioBuffer.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <cmath>

namespace
{

// The frame at a fraction of the buffer, within it.
int32_t FrameAt(double fraction, int32_t frames)
{
    // Fraction 1.0 would land one past the end, so the result is held to the last frame: 1.0 of
    // 1000 frames gives 999. With no frames it gives 0.
    const double f = std::trunc(fraction * frames);
    return static_cast<int32_t>(std::clamp(f, 0.0, static_cast<double>(std::max(frames - 1, 0))));
}

YColor Opaque(YColor c)
{
    return YColor(c.Value() | 0xFF000000u);
}

} // namespace

YSampleGraph::YSampleGraph()
{
    SetOpacity(0.75f);
    m_render.FinishedEvent().AddListener(this, &YSampleGraph::OnRenderFinished);
}

void YSampleGraph::Changed() noexcept
{
    m_sampleFlags |= kOutOfDate;
    ++m_generation;
}

void YSampleGraph::SetBuffer(const YAudioBuffer* buffer) noexcept
{
    // The render in flight is stopped before the pointer changes. The new generation from Changed
    // makes even the same pointer count as new content.
    m_render.Cancel();
    m_buffer = buffer;
    Changed();
}

void YSampleGraph::SetSampleFlag(uint8_t flag, bool on) noexcept
{
    m_sampleFlags = on ? uint8_t(m_sampleFlags | flag) : uint8_t(m_sampleFlags & ~flag);
    Changed();
}

void YSampleGraph::SetChannel(int32_t channel) noexcept
{
    m_channel = channel;
    Changed();
}

void YSampleGraph::SetUnipolar(bool unipolar) noexcept
{
    m_unipolar = unipolar;
    Changed();
}

void YSampleGraph::UpdateMapping(YGraphLayerOwner&)
{
    // The generation stays as it is: zoom and plot size are themselves part of the settings, so a
    // new view already differs from the old picture.
    m_sampleFlags |= kOutOfDate;
}

YWaveformRenderSettings YSampleGraph::WantedPicture(YGraphLayerOwner& owner, YDrawer& drawer) const
{
    YWaveformRenderSettings wanted;
    const YRect& plot = owner.GetGraphRect();
    const int32_t width = plot.right - plot.left + 1, height = plot.bottom - plot.top + 1;
    const int32_t channels = m_buffer != nullptr ? m_buffer->ChannelCount() : 0;
    if (m_buffer == nullptr || width <= 0 || height <= 0 || m_channel >= channels || m_buffer->Length() <= 0)
        return wanted;

    YColor layer;
    GetColor(layer, drawer);
    // Alpha is kept out of the picture because Paint applies it while stretching.
    layer = Opaque(layer);
    YColor first = layer, second = layer;
    uint8_t hue, saturation, value;
    layer.ToHSV(hue, saturation, value);
    // With an own colour the second shade is its hue moved on by 40, wrapping at eight bits, so
    // 230 becomes 14. Without one, both shades have fixed hues and take the layer's brightness,
    // but at least 64.
    if (GetOwnColor().Alpha() != 0)
        second.FromHSV(static_cast<uint8_t>(hue + 40), saturation, value);
    else
    {
        const uint8_t v = value < 65 ? 64 : value;
        first.FromHSV(0, 255, v);
        second.FromHSV(96, 255, v);
    }

    const bool vertical = (m_sampleFlags & kVertical) != 0;
    const double t0 = vertical ? owner.GetYZoomStart() : owner.GetXZoomStart();
    const double t1 = vertical ? owner.GetYZoomEnd() : owner.GetXZoomEnd();
    double a0 = vertical ? owner.GetXZoomStart() : owner.GetYZoomStart();
    double a1 = vertical ? owner.GetXZoomEnd() : owner.GetYZoomEnd();
    // A bipolar view maps 0..1 to -1..1, so a zoom of 0.5..1 shows the sample values 0..1.
    if (!m_unipolar)
    {
        a0 = 2 * a0 - 1;
        a1 = 2 * a1 - 1;
    }
    const int32_t frames = m_buffer->Length();
    wanted.buffer = m_buffer;
    wanted.channel = m_channel;
    wanted.width = width;
    wanted.height = height;
    wanted.vertical = vertical;
    wanted.startFrame = FrameAt(t0, frames);
    wanted.endFrame = FrameAt(t1, frames);
    wanted.valueMin = a0;
    wanted.valueMax = a1;
    wanted.evenColour = Opaque(first);
    wanted.oddColour = Opaque(second);
    wanted.scale = kWaveformRaw;
    wanted.generation = m_generation;
    return wanted;
}

bool YSampleGraph::UpdatePicture(YGraphLayerOwner& owner, YDrawer& drawer)
{
    const YWaveformRenderSettings wanted = WantedPicture(owner, drawer);
    if (wanted.buffer == nullptr)
    {
        m_render.Cancel();
        m_render.ReleasePicture();
        return false;
    }
    // This comes first so that the comparisons below see the settings of the newest finished
    // picture.
    m_render.TakePicture();
    if (m_render.IsBusy())
    {
        // The picture in flight shows something else now: it stops soon, and its finished event
        // brings the next paint, which starts the wanted one.
        if (!(m_started == wanted))
            m_render.Cancel();
    }
    else if (!(m_render.GetPictureSettings() == wanted))
    {
        // A picture that failed is not tried again until something changes.
        if (!(m_failed == wanted) && m_render.Start(wanted))
        {
            m_started = wanted;
            ++m_renders;
        }
    }
    m_sampleFlags &= ~kOutOfDate;
    // An outdated picture still counts as something to show, so the plot does not go blank while
    // its successor is drawn.
    return m_render.GetPicture().GetWidth() > 0;
}

void YSampleGraph::OnRenderFinished(YEventArgs&)
{
    if (!m_render.GetFailure().IsEmpty())
        m_failed = m_started;
    if (YGraphLayerOwner* owner = GetOwner())
        if (YControl* control = owner->GetGraphControl())
            control->Invalidate();
}

void YSampleGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    if (!UpdatePicture(owner, drawer))
        return;
    YColor colour;
    GetColor(colour, drawer);
    YRect plot = owner.GetGraphRect();
    const YBitmap& picture = m_render.GetPicture();
    const YRect whole{0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1};
    const int32_t mode = static_cast<int32_t>(YBlendMode::AlphaBlend);
    drawer.StretchBlt(plot, picture, whole, colour.Alpha(), mode);
    // The buffer is not null here, because UpdatePicture returns false without one.
    if ((m_sampleFlags & kShowLength) == 0 || m_buffer->SampleRate() <= 0)
        return;
    YFont* const font = drawer.GetStyleFont(m_font);
    if (font == nullptr)
        return;
    // 66150 frames at 44100 Hz are 1500 ms, shown as 1.500.
    const int64_t ms = std::llround(m_buffer->Length() * 1000.0 / m_buffer->SampleRate());
    const YString text =
        YFormatter(YString::FromLiteral("{0}.{1;03}")).ArgInt(ms / 1000).ArgInt(ms % 1000).GetResult();
    YColor palette;
    drawer.GetStyleColor(palette, GetColorIndex());
    drawer.AlignedTextOut(*font, plot, text, 2, Opaque(palette), mode);
}
