#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>
#include <vector>

class YBitmap;
struct YStoreContext;

/// One band of an equalizer graph: X is the decimal logarithm of its frequency in Hz, Y its gain in
/// dB; it carries the filter type, the order, the width (Q), channel switches, mute and a harmonic
/// series of extra sections. The filter design reads the remembered X, Y and width, which are taken
/// from the current values after loading and by Remember; editing changes the current ones.
class EqBand
{
public:
    /// Harmonic sections a band may add after its fundamental.
    static constexpr int32_t kHarmonicCount = 16;
    /// Number of filter types (the section types 0 to 9 of YBiquadFilter).
    static constexpr int32_t kTypeCount = 10;
    /// Default width: the quality factor 0.7071067811865476.
    static constexpr double kDefaultWidth = 0.8746168546108438;

    EqBand() = default;
    virtual ~EqBand() = default;

    /// Width, type, harmonics, channels and mute to their defaults (the order and the position
    /// stay), then Remember.
    void ResetToDefaults() noexcept;
    /// Remembered X, Y, width and dynamic gain := the current values.
    void Remember() noexcept;

    /// The quality factor of a width: 20 - 19.95 x width^(1/4) (width 0 is Q 20, width 1 is Q 0.05).
    static double WidthToQ(double width) noexcept;
    /// The width of a quality factor: ((q - 20) / 19.95)^4 limited to 0..1.
    static double QToWidth(double q) noexcept;
    /// The stored names of the filter types, in type order.
    static const char* const s_typeNames[kTypeCount];
    /// The stored name of a filter type ("Peak" ... "Notch"), or null outside 0..9.
    static const char* TypeName(int32_t type) noexcept;
    /// The type of a stored name, ignoring case; 0 ("Peak") for a name that is not in the list.
    static int32_t FindType(YStringRef name);

    /// Saves the band as attributes of the context's node (only values that differ from their
    /// defaults) and a "Harmonics" child for switches that are off; or loads it, giving absent
    /// attributes their defaults, and then remembers. Throws YException when a harmonic switch
    /// element has no "value".
    virtual void Store(const YStoreContext& context);

    /// Saves every band as a child element called name, or loads one band per such child in
    /// document order and appends it; with replace the list is emptied first.
    static void StoreList(const YStoreContext& context, const YString& name, bool replace,
                          std::vector<std::unique_ptr<EqBand>>& bands);

    /// Set by the band handles of a graph editor.
    uint8_t m_selected = 0;
    /// "X": decimal logarithm of the frequency in Hz.
    double m_x = 0.0;
    /// "Y": gain in dB.
    double m_y = 0.0;
    /// "Enabled".
    uint8_t m_enabled = 1;
    /// Band width 0..1; stored as "q", the quality factor.
    double m_width = kDefaultWidth;
    /// "type": filter type 0..9.
    int32_t m_type = 0;
    /// "Order": extra sections of the low-pass, high-pass, band-pass and notch types.
    int32_t m_order = 0;
    /// "L", "R": the band acts on even-numbered, odd-numbered channels.
    uint8_t m_left = 1;
    uint8_t m_right = 1;
    /// "Mute": a muted band makes no sections.
    uint8_t m_mute = 0;
    double m_rememberedX = 0.0;
    double m_rememberedY = 0.0;
    double m_rememberedWidth = kDefaultWidth;
    double m_rememberedDynamicGain = 0.0;
    /// "Harmonics.Depth" (-1..1): gain factor from one harmonic section to the next.
    double m_harmonicsDepth = 0.0;
    /// "Harmonics.MaxCount": harmonic sections after the fundamental, at most kHarmonicCount.
    int32_t m_harmonicsMaxCount = kHarmonicCount;
    /// "Harmonics.Semitones": interval between successive harmonics.
    double m_harmonicsSemitones = 12.0;
    /// Switch n lets the (n + 1)-th harmonic section be made.
    uint8_t m_harmonicEnabled[kHarmonicCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    /// "Harmonics.Linear": harmonics at integer multiples instead of a constant interval.
    uint8_t m_harmonicsLinear = 0;
    /// The band's current dynamic gain in dB (level-dependent equalizers).
    double m_dynamicGain = 0.0;
    /// The band's icon, one of its equalizer's (CreateBands); while it has pixels the band
    /// handles show it instead of the round handle.
    const YBitmap* m_icon = nullptr;

protected:
    /// The band keys of Store ("X" ... "Mute" and the "Harmonics" child) with the band's own type
    /// names (a name not in the list loads as type 0) and default order; does not remember.
    void StoreBandKeys(const YStoreContext& context, const char* const* typeNames, int32_t typeCount,
                       int32_t (*findType)(YStringRef), int32_t defaultOrder);
};
