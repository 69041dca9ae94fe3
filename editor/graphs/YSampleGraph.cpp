#include "editor/graphs/YSampleGraph.h"

#include "foundation/format/YFormatter.h"
#include "generators/audio/YAudioBuffer.h"
#include "generators/audio/YWaveformPicture.h"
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
}

void YSampleGraph::SetBuffer(const YAudioBuffer* buffer) noexcept
{
    m_buffer = buffer;
    m_sampleFlags |= kOutOfDate;
}

void YSampleGraph::SetSampleFlag(uint8_t flag, bool on) noexcept
{
    m_sampleFlags = on ? uint8_t(m_sampleFlags | flag) : uint8_t(m_sampleFlags & ~flag);
    m_sampleFlags |= kOutOfDate;
}

void YSampleGraph::SetChannel(int32_t channel) noexcept
{
    m_channel = channel;
    m_sampleFlags |= kOutOfDate;
}

void YSampleGraph::SetUnipolar(bool unipolar) noexcept
{
    m_unipolar = unipolar;
    m_sampleFlags |= kOutOfDate;
}

void YSampleGraph::UpdateMapping(YGraphLayerOwner&)
{
    m_sampleFlags |= kOutOfDate;
}

bool YSampleGraph::Render(YGraphLayerOwner& owner, YDrawer& drawer)
{
    const YRect& plot = owner.GetGraphRect();
    const int32_t width = plot.right - plot.left + 1, height = plot.bottom - plot.top + 1;
    const int32_t channels = m_buffer != nullptr ? m_buffer->ChannelCount() : 0;
    if (m_buffer == nullptr || width <= 0 || height <= 0 || m_channel >= channels || m_buffer->Length() <= 0)
    {
        m_picture.Release();
        return false;
    }
    if ((m_sampleFlags & kOutOfDate) == 0 && m_picture.GetWidth() == width && m_picture.GetHeight() == height)
        return true;
    m_sampleFlags &= ~kOutOfDate;
    m_picture.SetSize(YSize{width, height});
    m_picture.Fill(YColor(0x00FFFFFFu));
    ++m_renders;

    YColor layer;
    GetColor(layer, drawer);
    layer = Opaque(layer);
    YColor first = layer, second = layer;
    uint8_t hue, saturation, value;
    layer.ToHSV(hue, saturation, value);
    if (GetOwnColor().Alpha() != 0)
        second.FromHSV(static_cast<uint8_t>(hue + 40), saturation, value);
    else
    {
        const uint8_t v = value < 65 ? 64 : value;
        first.FromHSV(0, 255, v);
        second.FromHSV(96, 255, v);
    }
    first = Opaque(first);
    second = Opaque(second);

    const bool vertical = (m_sampleFlags & kVertical) != 0;
    const double t0 = vertical ? owner.GetYZoomStart() : owner.GetXZoomStart();
    const double t1 = vertical ? owner.GetYZoomEnd() : owner.GetXZoomEnd();
    double a0 = vertical ? owner.GetXZoomStart() : owner.GetYZoomStart();
    double a1 = vertical ? owner.GetXZoomEnd() : owner.GetYZoomEnd();
    if (!m_unipolar)
    {
        a0 = 2 * a0 - 1;
        a1 = 2 * a1 - 1;
    }
    const int32_t frames = m_buffer->Length();
    const int32_t firstFrame = FrameAt(t0, frames), lastFrame = FrameAt(t1, frames);
    if (m_channel < 0)
        DrawWaveform(*m_buffer, m_picture, vertical, firstFrame, lastFrame, a0, a1, &first, &second, kWaveformRaw);
    else
    {
        // A view of the one channel, without copying.
        YAudioBuffer single;
        float* const samples = const_cast<float*>(m_buffer->Channel(m_channel));
        single.AttachExternal(&samples, 1, frames, 0);
        single.SetSampleRate(m_buffer->SampleRate());
        DrawWaveform(single, m_picture, vertical, firstFrame, lastFrame, a0, a1, &first, &second, kWaveformRaw);
    }
    m_picture.SetFlag(YBitmap::kChanged, true);
    return true;
}

void YSampleGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    if (!Render(owner, drawer))
        return;
    YColor colour;
    GetColor(colour, drawer);
    YRect plot = owner.GetGraphRect();
    const YRect whole{0, 0, m_picture.GetWidth() - 1, m_picture.GetHeight() - 1};
    const int32_t mode = static_cast<int32_t>(YBlendMode::AlphaBlend);
    drawer.StretchBlt(plot, m_picture, whole, colour.Alpha(), mode);
    if ((m_sampleFlags & kShowLength) == 0 || m_buffer->SampleRate() <= 0)
        return;
    YFont* const font = drawer.GetStyleFont(m_font);
    if (font == nullptr)
        return;
    const int64_t ms = std::llround(m_buffer->Length() * 1000.0 / m_buffer->SampleRate());
    const YString text =
        YFormatter(YString::FromLiteral("{0}.{1;03}")).ArgInt(ms / 1000).ArgInt(ms % 1000).GetResult();
    YColor palette;
    drawer.GetStyleColor(palette, GetColorIndex());
    drawer.AlignedTextOut(*font, plot, text, 2, Opaque(palette), mode);
}
