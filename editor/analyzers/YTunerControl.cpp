#include "editor/analyzers/YTunerControl.h"

#include "analyzers/tuner/YPolyTuner.h"
#include "analyzers/tuner/YTuner.h"
#include "editor/analyzers/YTunerSettingsWindow.h"
#include "foundation/format/YValueTexts.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YFontDescription.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControlEvent.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAlphaBlend = 1;
constexpr uint8_t kOneLineCentred = 25, kCentred = 9;

constexpr YColor Rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t a) noexcept
{
    return YColor(a << 24 | r << 16 | g << 8 | b);
}
// Flat, in tune and sharp.
constexpr YColor kFlat = Rgb(127, 64, 64, 255);
constexpr YColor kInTune = Rgb(63, 127, 75, 255);
constexpr YColor kSharp = Rgb(63, 100, 127, 255);

// A face of the display's family at a pixel height or width (0 takes the other).
void SelectFont(YFont& font, double height, double width)
{
    YFontDescription description;
    description.name = YString::FromLiteral("Roboto");
    description.substituteStyle = true;
    description.height = -height;
    description.width = -width;
    font.Set(description);
}

int32_t Rint(double x) noexcept
{
    return static_cast<int32_t>(std::nearbyint(x));
}

// The face at a pixel width, narrowed until the text is at most limit wide and its line at most
// heightLimit high (a width of 1 pixel at the least); answers the text's width.
int32_t SelectFittingFont(YFont& font, int32_t width, const YString& text, int32_t limit, int32_t heightLimit)
{
    SelectFont(font, 0, width);
    int32_t measured = font.GetTextWidth(text);
    int32_t height = YTextLayout::Measure(font, text).height;
    for (int32_t round = 0; round < 6 && (measured > limit || height > heightLimit) && width > 1; ++round)
    {
        int64_t narrowed = width;
        if (measured > limit)
            narrowed = narrowed * limit / measured;
        if (height > heightLimit)
            narrowed = std::min<int64_t>(narrowed, int64_t{width} * heightLimit / height);
        width = std::max(1, static_cast<int32_t>(std::min<int64_t>(narrowed, width - 1)));
        SelectFont(font, 0, width);
        measured = font.GetTextWidth(text);
        height = YTextLayout::Measure(font, text).height;
    }
    return measured;
}
} // namespace

YColor IndexColor(int32_t index, uint8_t saturation, uint8_t value) noexcept
{
    const auto hue = static_cast<uint8_t>(255 - (std::max(index, 0) * 47 % 256));
    YColor colour;
    colour.FromHSV(hue, saturation, value);
    return colour.WithAlpha(255);
}

YTunerControl::YTunerControl(YControl* parent, const YString& id, YPolyTuner& polyTuner, YTuner& tuner)
    : YControl(parent, id), m_tuner(tuner), m_polyTuner(polyTuner)
{
    SetFont(4);
    m_tuner.SetSettings(&m_settings);
    m_polyTuner.SetSettings(&m_settings);
}

YTunerControl::~YTunerControl()
{
    m_tuner.SetSettings(nullptr);
    m_polyTuner.SetSettings(nullptr);
}

void YTunerControl::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = ScaleLength(300);
    height = ScaleLength(100);
}

void YTunerControl::Actualise()
{
    if (m_settings.tunerEnabled)
        Invalidate();
}

int32_t YTunerControl::OnEvent(YControlEvent& event)
{
    if (event.kind == YControlEvent::kLeftDown || event.kind == YControlEvent::kLeftDoubleClick)
    {
        m_tuner.SetEnabled(!m_settings.tunerEnabled);
        Invalidate();
        return 1;
    }
    // On the release, so that the press and its release both reach this control.
    if (event.kind == YControlEvent::kRightUp)
    {
        if (!m_settingsWindow)
            m_settingsWindow = std::make_unique<YTunerSettingsWindow>(*this);
        m_settingsWindow->ShowSystemWindow();
        return 1;
    }
    return YControl::OnEvent(event);
}

void YTunerControl::Paint(YDrawer& drawer)
{
    const YRect inner = GetClientRect();
    YColor style;
    drawer.GetStyleColor(style, 1);
    if (!m_settings.tunerEnabled)
    {
        if (const YFont* font = drawer.GetStyleFont(0))
            drawer.AlignedTextOut(*font, inner, YString::FromLiteral("Disabled"), kOneLineCentred,
                                  style.WithAlpha((style.Alpha() * 80u + 80u) >> 8), kAlphaBlend);
        return;
    }
    // One reading for the whole picture: every string from the same analysed frame.
    const YPolyTuner::Reading reading = m_polyTuner.GetReading();
    int32_t detected = 0;
    for (int32_t k = 0; k < YTunerSettings::kStringCount; ++k)
        if (m_settings.notes[k] >= 0)
            detected += reading.detected[k] ? 1 : 0;
    if (!m_stringViewOff && detected >= 5)
        PaintStrings(drawer, inner, style, reading);
    else
        PaintNote(drawer, inner, style);
}

void YTunerControl::PaintStrings(YDrawer& drawer, const YRect& inner, YColor style,
                                 const YPolyTuner::Reading& reading)
{
    const int32_t x1 = inner.left, y1 = inner.top, x2 = inner.right, y2 = inner.bottom;
    int32_t l = 0;
    for (int32_t note : m_settings.notes)
        l += note >= 0 ? 1 : 0;
    SelectFont(m_stringFont, Rint((y2 - y1 + 1) / l * 0.8), 0);
    const int32_t c = m_stringFont.GetTextWidth(YString::FromLiteral("XX"));
    const int32_t g = ScaleLength(2);
    int32_t m = y2 - y1 + 1, r = l, b = y2;
    for (int32_t k = 0; k < YTunerSettings::kStringCount; ++k)
    {
        const int32_t n = m_settings.notes[k];
        if (n < 0)
            continue;
        const int32_t h = m / r;
        YRect band{x1, b - h + g, x2, b - g};
        m -= h, r -= 1, b -= h;
        const YString name = NoteNumberToText(n);
        if (!reading.detected[k])
        {
            drawer.AlignedTextOut(m_stringFont, band, name, kOneLineCentred,
                                  style.WithAlpha((style.Alpha() * 30u + 30u) >> 8), kAlphaBlend);
            continue;
        }
        YColor colour = IndexColor(k, 128, 128);
        drawer.AdjustStyleColor(colour, YColor(colour));
        const double d = reading.shown[k];
        if (std::fabs(d) >= 0.01)
        {
            const double shift = std::clamp(4.0 * d, -1.0, 1.0);
            YRect bar = band;
            if (shift < 0)
            {
                const int32_t p = (x1 + x2 - c) / 2;
                bar.left = p - Rint(-shift * (x2 - p + 1));
                bar.right = p;
            }
            else
            {
                const int32_t q = (x1 + x2 + c) / 2;
                bar.left = q;
                bar.right = q + Rint(shift * (q - x1 + 1));
            }
            drawer.FillRectangle(bar, colour, kAlphaBlend);
        }
        drawer.AlignedTextOut(m_stringFont, band, name, kOneLineCentred, colour, kAlphaBlend);
    }
}

void YTunerControl::PaintNote(YDrawer& drawer, const YRect& inner, YColor style)
{
    double f = 0, d = 0;
    YString note;
    if (!m_tuner.GetNote(f, d, note))
        return;
    const int32_t x1 = inner.left, y1 = inner.top, x2 = inner.right, y2 = inner.bottom;
    const int32_t w = x2 - x1 + 1;
    const int32_t mid = (y1 + y2) / 2, cx = (x1 + x2) / 2;

    YRect outline{x1, mid, x2, y2};
    drawer.Rectangle(outline, YColor(0x64000000u), kAlphaBlend);
    const int32_t l = std::max(ScaleLength(5), 1);
    const int32_t o = Rint((w - 2 * l) * d);
    if (o != 0)
    {
        const int32_t s = o > 0 ? cx + l : cx - l;
        const YColor colour = (d < -0.02 ? kFlat : d <= 0.02 ? kInTune : kSharp).WithAlpha(240);
        YRect bar{std::min(s, s + o), mid, std::max(s, s + o), y2};
        drawer.FillRectangle(bar, colour, kAlphaBlend);
    }
    YRect centre{cx - l + 1, mid, cx + l - 1, y2};
    drawer.FillRectangle(centre, YColor(0xFF000000u), kAlphaBlend);

    // The text's colour runs from the in-tune green to the flat or sharp colour by the deviation.
    const YColor base = d < 0 ? kFlat : kSharp;
    const int32_t weight = Rint(std::min(8.0 * std::fabs(d), 1.0) * 255);
    YColor text = weight >= 255 ? base : kInTune;
    if (weight > 0 && weight < 255)
    {
        const auto mix = [&](uint32_t green, uint32_t other) {
            return (green * static_cast<uint32_t>(255 - weight) + other * static_cast<uint32_t>(weight)) >> 8;
        };
        text = Rgb(mix(kInTune.Red(), base.Red()), mix(kInTune.Green(), base.Green()),
                   mix(kInTune.Blue(), base.Blue()), 254);
    }

    const int32_t k = Rint(100 * d);
    YString cents;
    if (k == 0)
        cents = YString::FromLiteral("ok");
    else
    {
        cents = YString(k < 0 ? "-" : "+");
        YString digits;
        digits.FromInteger(std::abs(k), 10, 0, u' ');
        cents.Append(digits);
    }
    YString frequency;
    frequency.FromDouble(f, 1);
    frequency.Append(YString::FromLiteral(" Hz"));

    // The note in the middle with the cents on the left and the frequency on the right, each
    // third as wide as the control: the note's face (a quarter of the width per character) and
    // the small face (an eighth) are narrowed until the note takes at most 2/5 of the width and
    // the frequency fits its third, so the frequency is always shown, and until both stand
    // inside the upper half, clear of the middle line. Only a control too small for any face
    // puts note and cents side by side.
    const int32_t x = 2 * w / 5, t = w / 3;
    const int32_t half = mid - y1;
    const int32_t noteWidth = SelectFittingFont(m_noteFont, w / 4, note, x, half);
    const int32_t frequencyWidth = SelectFittingFont(m_smallFont, w / 8, frequency, std::min(x - 1, t - 2), half);
    const YRect top{x1, y1, x2, mid};
    if (noteWidth <= x && frequencyWidth < x)
    {
        drawer.AlignedTextOut(m_noteFont, top, note, kOneLineCentred, text, kAlphaBlend);
        YRect left{x1, y1, x1 + t, mid};
        if (k < 0)
            drawer.FillRectangle(left, kFlat.WithAlpha(static_cast<uint32_t>(std::min(-Rint(1000 * d), 255))),
                                 kAlphaBlend);
        drawer.AlignedTextOut(m_smallFont, left, cents, kOneLineCentred, style, kAlphaBlend);
        YRect right{x2 - t, y1, x2, mid};
        if (k > 0)
            drawer.FillRectangle(right, kSharp.WithAlpha(static_cast<uint32_t>(std::min(Rint(1000 * d), 255))),
                                 kAlphaBlend);
        drawer.AlignedTextOut(m_smallFont, right, frequency, kCentred, style, kAlphaBlend);
    }
    else
    {
        drawer.AlignedTextOut(m_noteFont, YRect{x1, y1, cx, mid}, note, kOneLineCentred, text, kAlphaBlend);
        drawer.AlignedTextOut(m_noteFont, YRect{cx, y1, x2, mid}, cents, kOneLineCentred, text, kAlphaBlend);
    }
}
