/*
 * Computes in plain integer arithmetic the pixel that a blend should give. A caller turns colours
 * into Pixel values, gets the weight from Effective, hands both to Blend and turns the result back
 * with ToColor. Blend picks a formula by mode number; formulas that give a full-strength colour
 * then go through Mix, while the others take the weight in themselves. Nothing here keeps state,
 * so a result depends on the arguments alone.
 */
#pragma once

#include "foundation/core/YColor.h"

#include <algorithm>
#include <array>
#include <cstdint>

// What one pixel becomes under each blend mode, written out from the rules channel by channel
// with plain integers, independently of the drawer's operator table, so tests compare the
// drawer's pixels against it. Pixels are {blue, green, red, alpha}.
namespace YPixelReference
{
using Pixel = std::array<int, 4>;

inline Pixel FromColor(YColor c)
{
    return {c.Blue(), c.Green(), c.Red(), c.Alpha()};
}

// The casts keep the low eight bits only, so a channel must already lie in 0..255; a 256 would
// come out as 0.
inline YColor ToColor(const Pixel& p)
{
    return YColor::FromRGBA(uint8_t(p[2]), uint8_t(p[1]), uint8_t(p[0]), uint8_t(p[3]));
}

// The ends are separate cases because the division by 256 loses a little: mixing 100 with 100 at
// weight 100 gives 25500 / 256 = 99. Without the first branch, full weight would turn 255 into
// 254.
inline int Mix(int d, int r, int a)
{
    if (a == 255)
        return r;
    if (a == 0)
        return d;
    return (d * (255 - a) + r * a) / 256;
}

struct Hsv
{
    int h, s, v;
};

// Hue, saturation and value all run over 0..255. Grey returns early with hue 0, which also keeps
// delta, and with it v, from being a zero divisor below.
inline Hsv ToHsv(const Pixel& p)
{
    const int b = p[0], g = p[1], r = p[2];
    const int v = std::max({r, g, b});
    const int delta = v - std::min({r, g, b});
    if (delta == 0)
        return {0, 0, v};
    int h;
    if (r == v)
        h = (g - b) * 255 / (6 * delta);
    else if (g == v)
        h = 85 + (b - r) * 255 / (6 * delta);
    else
        h = 170 + (r - g) * 255 / (6 * delta);
    // With red largest and blue above green the hue is negative and wraps: blue 128, green 0, red
    // 255 gives -21, stored as 235.
    return {((h % 256) + 256) % 256, delta * 255 / v, v};
}

// Blue, green, red of an 8-bit hue, saturation and value.
inline std::array<int, 3> FromHsv(int h, int s, int v)
{
    if (s == 0)
        return {v, v, v};
    // e is the sixth of the hue circle and f the position in it. h must be 0..255, as 6 * 255 /
    // 256 = 5 is the table's last row. Rounding makes the way back inexact: pure blue has hue 170,
    // so e = 3, f = 252, and returns with green 3.
    const int e = (6 * h) / 256, f = (6 * h) % 256;
    const int p = (v + 1) * (255 - s) / 256;
    const int q = (v + 1) * (255 - f * (s + 1) / 256) / 256;
    const int t = (v + 1) * (255 - (255 - f) * (s + 1) / 256) / 256;
    const int rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return {rgb[e][2], rgb[e][1], rgb[e][0]};
}

// The pixel D after mode m applied the colour S (its alpha not read) with effective alpha a.
inline Pixel Blend(int m, Pixel D, const Pixel& S, int a)
{
    // Starting from D keeps the destination's alpha in modes that write only the colour channels,
    // and leaves the pixel as it was for an unlisted mode.
    Pixel out = D;
    // With mixed false the formula already contains the weight a, so running it through Mix would
    // apply the weight twice.
    const auto perChannel = [&](auto raw, bool mixed) {
        for (int c = 0; c < 3; ++c)
            out[c] = mixed ? Mix(D[c], raw(D[c], S[c]), a) : raw(D[c], S[c]);
    };
    const auto modulate = [](int d, int s) { return (d + 1) * s / 256; };
    const auto screen = [](int d, int s) { return 255 - (256 - d) * (255 - s) / 256; };
    const auto replace = [&] { out = {S[0], S[1], S[2], a}; };
    switch (m)
    {
    case 1: perChannel([](int, int s) { return s; }, true); break;
    case 2:
        perChannel([](int d, int s) { return d < 128 ? 2 * ((d + 1) * s / 256) : 255 - (255 - s) * (512 - 2 * d) / 256; },
                   true);
        break;
    case 3: perChannel(modulate, true); break;
    case 4: perChannel(screen, true); break;
    case 5:
        // For d = 100 and s = 200, M is 78 and Q is 222, so the result is (78 * 155 + 222 * 100) /
        // 256 = 133.
        perChannel([&](int d, int s) {
            const int M = modulate(d, s), Q = screen(d, s);
            return d == 0 ? M : d == 255 ? Q : (M * (255 - d) + Q * d) / 256;
        }, true);
        break;
    case 6:
        perChannel([&](int d, int s) {
            const int M = modulate(d, s), Q = screen(d, s);
            return d == 0 ? Q : d == 255 ? M : (M * d + Q * (255 - d)) / 256;
        }, true);
        break;
    case 7: case 8: case 9: case 10: case 11:
    {
        const Hsv hd = ToHsv(D), hs = ToHsv(S);
        const int vMax = std::max({D[0], D[1], D[2]});
        std::array<int, 3> n{};
        if (m == 7) n = FromHsv(hs.h, hd.s, hd.v);
        if (m == 8) n = FromHsv(hs.h, hs.s, vMax);
        if (m == 9) n = FromHsv(hs.h, (hs.s + 1) * hd.s / 256, vMax);
        if (m == 10) n = FromHsv(hd.h, hs.s, hd.v);
        if (m == 11) n = FromHsv(hd.h, hd.s, hs.v);
        for (int c = 0; c < 3; ++c)
            out[c] = Mix(D[c], n[c], a);
        break;
    }
    case 12: replace(); break;
    case 13:
        if (D[3] == 0)
            replace();
        else
        {
            // D still holds the old alpha here, so 200 with a weight of 100 is capped at 255.
            perChannel([](int, int s) { return s; }, true);
            out[3] = std::min(D[3] + a, 255);
        }
        break;
    case 14: perChannel([](int d, int) { return 255 - d; }, true); break;
    case 15: perChannel([&](int d, int s) { return std::min(d + (s + 1) * a / 256, 255); }, false); break;
    case 16: perChannel([&](int d, int s) { return std::max(d - a * (s + 1) / 256, 0); }, false); break;
    case 17:
        if (D[3] == 0)
            replace();
        else
            perChannel([](int d, int s) { return (d + s) / 2; }, true);
        break;
    case 18: perChannel([](int d, int s) { return std::min(d, s); }, true); break;
    case 19: perChannel([](int d, int s) { return std::max(d, s); }, true); break;
    case 20: case 21:
    {
        const int mD = std::max({D[0], D[1], D[2]}), n = std::max({S[0], S[1], S[2]});
        // t is the new largest channel; the others scale with it. (50, 100, 200) raised to t = 255
        // becomes (63, 127, 255). A black pixel has no proportions to keep, so all three channels
        // take t.
        const int t = m == 20 ? std::min(mD + (n + 1) * a / 256, 255) : std::max(mD - a * (256 - n) / 256, 0);
        for (int c = 0; c < 3; ++c)
            out[c] = mD > 0 ? D[c] * t / mD : t;
        break;
    }
    case 22: perChannel([](int d, int s) { return std::max(s - d, 0); }, true); break;
    case 23:
        perChannel([](int d, int s) { return 127 + std::clamp((4335 - 16 * s) * (d - 127) / 255, -127, 128); }, true);
        break;
    case 24: perChannel([](int d, int s) { return 127 + s * (d - 127) / 255; }, true); break;
    case 25:
        perChannel([&](int d, int s) {
            // k reaches 255 only at full weight with s = 255, and the test for it prevents a
            // division by zero.
            const int k = a * (s + 1) / 256;
            return k == 255 ? 255 : std::min(d * 255 / (255 - k), 255);
        }, false);
        break;
    case 26:
        perChannel([&](int d, int s) {
            const int k = a * (256 - s) / 256;
            return k == 255 ? 0 : std::clamp((d - k) * 255 / (255 - k), 0, 255);
        }, false);
        break;
    default: break;
    }
    return out;
}

// The effective alpha of a colour or sample alpha with coverage or opacity c.
inline int Effective(int alpha, int c)
{
    // The + 1 makes alpha 255 pass c through unchanged, while alpha 0 gives 0 for any c up to 255.
    // For 128 and 128 the result is 129 * 128 / 256 = 64.
    return (alpha + 1) * c / 256;
}
} // namespace YPixelReference
