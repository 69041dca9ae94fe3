#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"

#include <cstdint>

struct YStoreContext;

/// How an image is recoloured as a whole: tinted towards one colour (colourised) by one of three
/// brightness algorithms, then adjusted in brightness, contrast, saturation and hue. GUI
/// descriptions and styles store it as attributes of their elements; the named images keep each
/// adjusted copy under its `GetKey` text. A plain value, copied freely.
struct YColorAdjustment
{
    /// The colourise brightness algorithms ("ColorizeAlgorithm").
    static constexpr int32_t kFullBrightness = 0;
    static constexpr int32_t kLinearBrightness = 1;
    static constexpr int32_t kBrightnessOnlySaturate = 2;
    /// A double is neutral when it lies closer than this to its default.
    static constexpr double kNeutralTolerance = 1e-10;

    /// The record has an effect only when true ("ColorizeEnable").
    bool m_enable = false;
    /// The target colour; its alpha is the strength of the colourising ("Colorize").
    YColor m_colour = YColor::FromRGBA(128, 0, 0, 255);
    /// Added to every channel, in units of 255 ("AdjustBrightness").
    double m_brightness = 0.0;
    /// Factor about the middle value 127 ("AdjustContrast").
    double m_contrast = 1.0;
    /// Relative change of saturation: -1 removes it, 0 keeps it ("AdjustSaturation").
    double m_saturation = 0.0;
    /// Hue shift; 1 is a whole turn ("AdjustHue").
    double m_hue = 0.0;
    /// Colourise with the colour's own saturation ("ColorizeSaturation").
    bool m_colorizeSaturation = false;
    /// Let the colour's brightness change the pixels' brightness ("ColorizeBrightness").
    bool m_colorizeBrightness = false;
    /// The brightness algorithm of colourising, `kFullBrightness` .. `kBrightnessOnlySaturate`.
    int32_t m_algorithm = kFullBrightness;

    /// Saves the fields that differ from their defaults as attributes of the context's node, or
    /// loads every field (absent attributes give the defaults; an unknown algorithm name gives 0).
    void Store(const YStoreContext& context);

    /// A text that identifies the record's visible effect: the colour's eight hexadecimal digits
    /// (red, green, blue, alpha), then, when enabled, the four numbers with four decimals if any
    /// is not neutral, the two flags as 0 or 1 if either is set, and a non-zero algorithm.
    YString GetKey() const;

    /// True when all four doubles are at their defaults.
    bool IsNeutral() const noexcept;
    /// True when applying the record changes something: enabled, and a colour with alpha or a
    /// double that is not neutral.
    bool HasEffect() const noexcept;
};
