/*
 * Converts colours between RGB and hue, saturation and value, tints pixels, and turns category
 * names and hexadecimal text into colours. ToHSVInt is the shared way into HSV; the way back
 * splits the hue into six sextants and lets SetBySextant place the ramp values through SetRGB,
 * which keeps alpha. Colorize joins both: it takes the hue from the tint, works out a saturation
 * and brightness, converts back and blends by the tint's alpha.
 */
#include "foundation/core/YColor.h"

#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"

#include <algorithm>
#include <cmath>

namespace
{

struct HSV
{
    int32_t hue;
    int32_t saturation;
    int32_t value;
};

HSV ToHSVInt(YColor c) noexcept
{
    const int32_t r = c.Red(), g = c.Green(), b = c.Blue();
    const int32_t max = std::max({r, g, b});
    const int32_t min = std::min({r, g, b});
    const int32_t d = max - min;
    // Grey leaves here with hue and saturation 0; black is grey too, so the divisions below never
    // meet a zero d or max.
    if (d == 0)
        return {0, 0, max};
    int32_t hue;
    // A tie for the largest goes to red, then green: yellow (255, 255, 0) gives 255 * 255 / 1530 =
    // 42.
    if (r == max)
        hue = (g - b) * 255 / (6 * d);
    else if (g == max)
        hue = (b - r) * 255 / (6 * d) + 85;
    else
        hue = (r - g) * 255 / (6 * d) + 170;
    // The red sextant's negative hues wrap: -1 becomes 255.
    return {hue & 255, d * 255 / max, max};
}

// Red, green, blue of a sextant (0..5) from its three ramp values.
void SetBySextant(YColor& color, int32_t sextant, int32_t v, int32_t p, int32_t q, int32_t t) noexcept
{
    const auto u8 = [](int32_t x) { return static_cast<uint8_t>(x); };
    switch (sextant)
    {
    case 0: color.SetRGB(u8(v), u8(t), u8(p)); break;
    case 1: color.SetRGB(u8(q), u8(v), u8(p)); break;
    case 2: color.SetRGB(u8(p), u8(v), u8(t)); break;
    case 3: color.SetRGB(u8(p), u8(q), u8(v)); break;
    case 4: color.SetRGB(u8(t), u8(p), u8(v)); break;
    case 5: color.SetRGB(u8(v), u8(p), u8(q)); break;
    default: break;
    }
}

struct CategoryRule
{
    const char* word;
    uint32_t color;
};

constexpr CategoryRule kWholeNames[] = {
    {"Dynamics", 0xFF7F5D00},  {"Distortion", 0xFF7F0000}, {"Modulation", 0xFF00497F},
    {"Stereo", 0xFF007F7D},    {"Spectral", 0xFF7F0032},   {"Special", 0xFF7F0000},
    {"Synthesis", 0xFF7F2A6E}, {"Instrument", 0xFF7F2A6E}, {"Studio", 0xFF00497F},
    {"Guitar", 0xFF7F0000},    {"Stomps Main", 0xFF007F1B}, {"Stomps FX", 0xFF7F5D00},
};

constexpr CategoryRule kContainedWords[] = {
    {"Reverb", 0xFF727F00}, {"Delay", 0xFF727F00},      {"EQ", 0xFF007F1B},    {"Generator", 0xFF7F2A6E},
    {"Filter", 0xFF007F1B}, {"Saturation", 0xFF7F0000}, {"Limit", 0xFF7F0000}, {"Time", 0xFF7F2A6E},
    {"Pitch", 0xFF7F0032},  {"FX", 0xFF7F0000},
};

constexpr uint32_t kNoCategory = 0xFF4F6C7F;

} // namespace

void YColor::ToHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const noexcept
{
    const HSV hsv = ToHSVInt(*this);
    hue = static_cast<uint8_t>(hsv.hue);
    saturation = static_cast<uint8_t>(hsv.saturation);
    value = static_cast<uint8_t>(hsv.value);
}

void YColor::FromHSV(uint8_t hue, uint8_t saturation, uint8_t value) noexcept
{
    const int32_t h = hue, s = saturation, v = value;
    if (s == 0)
    {
        SetRGB(value, value, value);
        return;
    }
    // Each sextant is 256 steps: x >> 8 is at most 1530 >> 8 = 5, and f is the place inside it.
    // Hue 85 at full saturation and value gives sextant 1, f = 254 and q = 1, so pure green comes
    // back as (1, 255, 0).
    const int32_t x = h * 6;
    const int32_t f = x & 255;
    const int32_t p = ((255 - s) * (v + 1)) >> 8;
    const int32_t q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
    const int32_t t = ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8;
    SetBySextant(*this, x >> 8, v, p, q, t);
}

void YColor::FromHSVFloat(float hue, float saturation, float value) noexcept
{
    if (saturation == 0.0f)
    {
        // Grey cuts the fraction while the coloured path rounds: a value of 0.5 gives 127 here and
        // 128 there.
        const auto grey = static_cast<uint8_t>(static_cast<int32_t>(value * 255.0f));
        SetRGB(grey, grey, grey);
        return;
    }
    const float x = hue * 6.0f;
    const auto i = static_cast<int32_t>(x);
    const float f = x - static_cast<float>(i);
    const auto level = [](float component) { return static_cast<int32_t>(std::nearbyint(component * 255.0f)); };
    const int32_t p = level((1.0f - saturation) * value);
    const int32_t q = level((1.0f - f * saturation) * value);
    const int32_t t = level(((f - 1.0f) * saturation + 1.0f) * value);
    SetBySextant(*this, i, level(value), p, q, t);
}

void YColor::Colorize(YColor tint, bool keepTintSaturation, bool adjustBrightness, int32_t mode) noexcept
{
    const HSV pixel = ToHSVInt(*this);
    const HSV shade = ToHSVInt(tint);
    const int32_t maxP = pixel.value;
    const int32_t maxT = shade.value;
    int32_t v = maxP;
    if (adjustBrightness)
    {
        switch (mode)
        {
        // A tint value near 128 leaves the pixel as it was: maxP 100 gives 100 for maxT 127 and
        // for 128. Darker tints pull toward 0, lighter ones toward 255.
        case 0:
            v = maxT < 128 ? ((2 * maxT + 1) * (maxP + 1)) >> 8 : 255 - (((511 - 2 * maxT) * (256 - maxP)) >> 8);
            break;
        // Clamping the sum before taking off 128 keeps the result in 0..255: 200 + 200 becomes 383
        // - 128 = 255.
        case 1: v = std::min(std::max(maxP + maxT, 128), 383) - 128; break;
        case 2:
            // The change grows with the square of the saturation, so grey keeps its value: with
            // maxT 192, saturation 128 adds 32 and saturation 255 adds 127.
            v = maxP + ((maxT - 128) * pixel.saturation * pixel.saturation) / 32768;
            v = std::clamp(v, 0, 255);
            break;
        default: break;
        }
    }
    // Without the tint's own saturation, grey pixels stay grey.
    const int32_t s = keepTintSaturation ? shade.saturation : ((pixel.saturation + 1) * shade.saturation) >> 8;
    YColor target = tint;
    target.FromHSV(static_cast<uint8_t>(shade.hue), static_cast<uint8_t>(s), static_cast<uint8_t>(v));

    // The mix divides by 256, not 255, so alpha 0 and 255 bypass it: through it a component of 255
    // would come out as 255 * 255 >> 8 = 254.
    const int32_t a = tint.Alpha();
    if (a == 0)
        return;
    if (a == 255)
    {
        SetRGB(target.Red(), target.Green(), target.Blue());
        return;
    }
    const auto mix = [a](int32_t p, int32_t t) { return static_cast<uint8_t>((p * (255 - a) + t * a) >> 8); };
    SetRGB(mix(Red(), target.Red()), mix(Green(), target.Green()), mix(Blue(), target.Blue()));
}

YColor GetCategoryColor(const YString& name)
{
    // Whole names go first, so "Stomps FX" gets its own colour although it contains FX. Among
    // contained words the table order decides: "Filter Delay" takes the Delay colour.
    for (const CategoryRule& rule : kWholeNames)
        if (CompareNoCase(name.Ref(), YString::FromLiteral(rule.word).Ref()) == 0)
            return YColor(rule.color);
    for (const CategoryRule& rule : kContainedWords)
        if (name.FindNoCase(YString::FromLiteral(rule.word), 0) >= 0)
            return YColor(rule.color);
    return YColor(kNoCategory);
}

YString ColorToHexString(YColor color)
{
    return YFormatter(YString::FromLiteral("{0x;02}{1x;02}{2x;02}{3x;02}").Ref())
        .ArgUnsigned(color.Red())
        .ArgUnsigned(color.Green())
        .ArgUnsigned(color.Blue())
        .ArgUnsigned(color.Alpha())
        .GetResult();
}

template <int32_t N> YColor YBasicString<N>::ToHexValue() const
{
    const YStringRef text = Ref();
    // Reading stops at the first character that is not a hexadecimal digit, so empty text leaves 0
    // and gives opaque black.
    uint64_t value = 0;
    for (int32_t i = 0; i < text.Length(); ++i)
    {
        const char16_t c = text[i];
        int32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    // The whole text's length decides the layout, not the number of digits read.
    if (text.Length() == 8)
        return YColor::FromRGBA(uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
    // Short text fills from the blue end: "F00" is 0x000F00, a dark green.
    return YColor::FromRGBA(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
}

// The template's body is in this source file, so another string size needs its own line here to
// link.
template YColor YBasicString<60>::ToHexValue() const;
template YColor YBasicString<24>::ToHexValue() const;
template YColor YBasicString<4>::ToHexValue() const;
