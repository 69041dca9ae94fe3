#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YHashedName.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "gui/styles/YCursorImage.h"
#include "gui/styles/YStyle.h"

#include <cstdint>
#include <memory>

class YResourceLibrary;
struct YStdIconEntry;

/// The part of a style that does not depend on how elements are drawn: the colour palette and its
/// state alphas, the 50 style metrics, the eight fonts, the standard cursors, the message-box
/// bitmaps, the style resources, the user scale and the geometry that lays controls out around
/// their borders and caption bands. Element painting is left to a derived style. The settings
/// reader of a derived style fills the protected fields. GUI thread.
class YBaseStyle : public YStyle
{
public:
    static constexpr int32_t kFonts = 8;
    static constexpr int32_t kCursors = 16;
    static constexpr int32_t kIcons = 138;
    static constexpr int32_t kDialogBitmaps = 5;
    static constexpr int32_t kPalette = 5;
    static constexpr int32_t kMetrics = 50;
    /// Metrics the base style reads itself.
    static constexpr int32_t kMetricWindowBorderX = 24, kMetricWindowBorderY = 25, kMetricBarMeterColorize = 32,
                             kMetricBarMeterMinLightness = 33, kMetricValueButtonAlpha = 36,
                             kMetricValueButtonColorize = 37;

    YBaseStyle();
    ~YBaseStyle() override;

    void LoadResources(YStream& stream) override;
    /// The chosen folder, else the folder of the owner module's library file.
    void GetStyleFolder(YString& out) override;
    /// The names (without extension) of the ".ystyle" files of the style folder, sorted without
    /// regard to case and accents.
    void GetAvailableStyles(YStringArray& out) override;
    void SetResources(YResourceLibrary* library) override;
    void SaveResources(YStream& stream) override;
    /// Copies the user's style settings into the root element of the style resources: "Resize"
    /// (the text "1" when absent), "InvertColors" and "EnableUpperCase" (0 when absent) and the
    /// "MainColor0".."MainColor4" the node has; reads the colour-scheme number ("ColorScheme": an
    /// optional '-' and the digits up to the first other character, 0 without). Throws "Style
    /// resources have not been loaded." without resources.
    void LoadSettings(YXMLNode& settings) override;
    /// Writes the user's five main colours (eight hexadecimal digits), "InvertColors",
    /// "EnableUpperCase" (8-bit 0 or 1), "Resize" and, once a scheme was read, "ColorScheme".
    void SaveSettings(YXMLNode& settings) override;
    /// Whether the node holds these settings: its "Resize" (1 when absent), inversion and upper
    /// case (0 when absent) and each main colour it has; the colour scheme is not compared.
    bool SettingsEqual(YXMLNode& settings) override;
    /// Reads the style from the root element of its resources (the built-in ones when none are
    /// loaded): inversion and upper case, the five main colours (inverted in lightness with
    /// "InvertColors"), resize and scale, the 50 metrics, the icon set, the message-box bitmaps,
    /// the eight fonts, the palette and its state alphas, and the text-shadow alphas per control
    /// type. The style file is outside input: a missing "fonts" element or font slot, or a font
    /// resource that is missing or not a font, throws a YException with the style partly read.
    void Initialize(YModule* owner) override;
    /// The standard icon, decoded from the icon set on first use and resized (smoothly) to the icon
    /// size; empty before `Initialize` and when its picture fails to decode.
    YAlphaMask& GetStdIconMask(int32_t index) override;
    YBitmap& GetDialogBitmap(int32_t index) override;
    /// The font with its upper-case flag set when the style turns texts to upper case and the
    /// control (or none) allows it.
    YFont& GetFont(int32_t index, const YControl* control) override;
    /// The standard cursor, decoded from the embedded cursor table on first use (a double-density
    /// 64 x 64 image) with its hotspot, threshold 50 and its index under "Scri"; a picture that
    /// fails to decode leaves the cursor without image.
    YCursorImage& GetStdCursor(int32_t index) override;
    /// The palette colour (the alternate one for an inverted control) with its alpha scaled by the
    /// state alphas of the control's state.
    void GetColor(YColor& out, int32_t index, const YControl* control, uint8_t state) override;
    void GetOverlayColor(YColor& out, const YControl* window) override;
    void AdjustColorForControl(YColor& out, YColor& colour, const YControl* control, uint8_t state) override;
    int32_t GetMetric(int32_t index) override;
    /// The index of a style metric by its name in style documents ("MaxStdIconSizeX", case
    /// ignored), or -1. Styled text resolves its metric names through this once a style exists.
    static int32_t FindMetricIndex(YStringRef name) noexcept;
    /// Lets styled text resolve metric names through FindMetricIndex, unless a resolver is already
    /// installed. Every style does it when made.
    static void InstallMetricResolver() noexcept;
    uint8_t GetTextShadowAlpha(const YControl* control) override;
    void ApplyCaptionBand(const YControl* control, YRect& rect) override;
    int32_t AddBorder(const YControl* control, bool vertical, int32_t size) override;
    int32_t SubtractBorder(const YControl* control, bool vertical, int32_t size) override;
    void GetClientRect(const YControl* control, YRect& outer, YRect& inner) override;
    bool IsInCaptionBand(const YControl* control, YPoint point) override;
    void GetBorderOverhang(YSize& out, const YControl* control) override;
    void GetDefaultLayoutBorder(YPoint& out, const YControl* control) override;
    void GetCaptionSize(YSize& out, const YControl* control) override;
    void CollapseControl(YControl* control) override;
    YControl* GetCaptionPanelSource(const YControlListener* entry) override;
    /// v x scale rounded to the nearest (ties to even), unless the scale lies within 0.01 of 1.
    int32_t ScaleX(int32_t value) override;
    int32_t ScaleY(int32_t value) override;
    double GetScale() override;
    void GetContentRect(YSize& out, const YControl* control, YSize inner, int32_t borderKind) override;
    void CreateWindowFrame(YControl* control) override;
    int32_t Reserved38() override;
    void RefreshControl(YControl* control) override;
    void GetValueColor(YColor& out, const YControl* control, uint8_t state) override;
    void GetValueColor2(YColor& out, const YControl* control, uint8_t state) override;
    void GetBarMeterColor(YColor& out, const YControl* control) override;

    /// The control's light-background flag xor its invert switch.
    virtual bool IsInverted(const YControl* control, uint8_t state);
    /// The height of a caption band of the control type, caption kind and window flag.
    virtual int32_t GetCaptionHeight(int32_t type, int32_t captionKind, bool windowFlag) = 0;
    /// The frame border of a control type (kind 0 outer, 1 inner).
    virtual void GetControlBorder(YPoint& out, int32_t type, int32_t kind) = 0;

    /// The resources; throws "Style resources have not been loaded." when there are none.
    YResourceLibrary& GetResources() const;
    bool AreResourcesFixed() const noexcept { return m_resourcesFixed; }
    /// The style resources from the resource "ystyle" of the module's resource library; when that
    /// fails, the settings are loaded from an empty node instead.
    void LoadBuiltInResources();
    /// The named resource as a PNG image (by its signature), else a TGA image (a JPEG when it is no
    /// TGA); 1 x 1 transparent when the resources lack the name. With scale, resized to the scaled
    /// size unless the scale lies in [1, 1.5). A damaged image throws its reader's YException.
    void LoadStyleBitmap(YBitmap& bitmap, const YString& name, bool scale);
    /// The named resource as an alpha mask (a bad one is ignored); cleared when absent. With scale,
    /// always resized to the scaled size.
    void LoadStyleMask(YAlphaMask& mask, const YString& name, bool scale);
    /// The five main colours of a settings node ("MainColor0".."MainColor4", hexadecimal texts);
    /// absent ones are opaque grey 127 for 0..3, and colour 3 with alpha 0 for 4.
    static void ReadMainColors(YXMLNode& node, YColor (&colours)[kPalette]);
    /// "MainColor0" to "MainColor4".
    static YHashedName MainColorKey(int32_t index);
    /// When the node has "height": height = "height" x factor, width = "width" x factor (0 when
    /// absent), a width below 1 being the height, both truncated and scaled (`ScaleX`, `ScaleY`).
    /// Nothing without "height".
    void ReadFontSize(YXMLNode& element, double factor, int32_t& width, int32_t& height);
    /// With "SetDefaultColors" set and a "ColorScheme" number, merges that colour-scheme preset of
    /// the node's "Style" into the node; when that fails, removes "InvertColors" and the five
    /// "MainColor" keys so that the style's own colours apply.
    void ConvertDefaultColors(YXMLNode& settings);
    /// The colour turned over in lightness, alpha kept: with V the largest of red, green and blue,
    /// black becomes white and each channel c becomes c x (255 - V) / V.
    static YColor InvertLightness(YColor colour) noexcept;
    /// Main colour index (0..4) as the style uses it: inverted when the style inverts colours.
    YColor GetMainColor(int32_t index) const noexcept { return m_mainColors[index >= 0 && index < kPalette ? index : 0]; }
    /// The main colours as the user set them (before inversion).
    YColor GetUserMainColor(int32_t index) const noexcept { return m_userMainColors[index >= 0 && index < kPalette ? index : 0]; }
    bool GetInvertColors() const noexcept { return m_invertColors; }
    bool GetEnableUpperCase() const noexcept { return m_enableUpperCase; }
    /// A colour scheme taken: the colours become both the user's colours and those in use.
    void SetSchemeColors(const YColor (&colours)[kPalette], bool invertColors, bool enableUpperCase) noexcept;
    double GetResize() const noexcept { return m_resize; }
    /// The colour-scheme number; -1 until the first `LoadSettings`.
    int32_t GetColorScheme() const noexcept { return m_colorScheme; }
    /// The factor of the state bits (disabled, focused, highlighted, clicked alphas).
    float StateFactor(uint8_t state) const noexcept;
    /// s laid over d: s's channels at alpha 255, d's at 0, else (d x (255 - a) + s x a) / 256.
    static YColor Blend(YColor d, YColor s) noexcept;

protected:
    /// Sets the resize and the scale (resize x the system's DPI scale), chooses the icon set (the
    /// 26 x 26 masks when the scaled 13 reaches 18, else the 13 x 13 ones) and the icon size, and
    /// clears the icon masks.
    void SetScaleAndIcons(double resize);

    YCursorImage m_cursors[kCursors];
    YFont m_fonts[kFonts];
    YAlphaMask m_icons[kIcons];
    YBitmap m_dialogBitmaps[kDialogBitmaps];
    YColor m_palette[kPalette];
    YColor m_alternatePalette[kPalette];
    int32_t m_metrics[kMetrics] = {};
    const YStdIconEntry* m_iconSet = nullptr;
    YSize m_iconSize;
    float m_disabledAlpha = 1.0f;
    float m_focusedAlpha = 1.0f;
    float m_highlightedAlpha = 1.0f;
    float m_clickedAlpha = 1.0f;
    std::unique_ptr<YResourceLibrary> m_resources;
    bool m_invertColors = false;
    bool m_enableUpperCase = false;
    YColor m_mainColors[kPalette];
    YColor m_userMainColors[kPalette];
    double m_resize = 1.0;
    double m_scale = 1.0;
    int32_t m_colorScheme = -1;
    bool m_resourcesFixed = false;
    YPoint m_defaultLayoutBorders[kControlTypes];
    uint8_t m_textShadowAlphas[kControlTypes] = {};

private:
    void Borders(const YControl* control, YPoint& outer, YPoint& inner);
    void ReadFonts(YXMLNode& root);
    void ReadPalette(YXMLNode& root);
    void ValueColor(YColor& out, const YControl* control, uint8_t state, bool alwaysAlpha);
};
