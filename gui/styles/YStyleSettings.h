#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetable.h"

#include <cstdint>

class YBaseStyle;
class YSharedCaption;
class YXMLNode;

/// The preset manager whose presets are style settings (the colour schemes of a style), and the
/// presetable that saves a style's colours into a scheme and loads them back. Its preset type is
/// "StyleSettings", or "StyleSettings_" followed by a style name, so that every style keeps its
/// own schemes in its own preset file.
class YStyleSettings : public YPresetManager, public YPresetable
{
public:
    /// Width and height of one colour of a scheme's swatch, in pixels.
    static constexpr int32_t kSwatchSize = 24;

    YStyleSettings();

    /// The style whose colours the schemes save and load; none at first.
    void SetStyle(YBaseStyle* style) noexcept { m_style = style; }
    YBaseStyle* GetStyle() const noexcept { return m_style; }
    /// The preset type becomes "StyleSettings_" + name.
    void SetStyleName(const YString& name);
    const YString& GetPresetType() const noexcept { return GetType(); }
    /// Reads the preset file when it changed and copies root preset number into the node (expanded
    /// when packed). Throws "Preset hasn't been found." when there is no such preset.
    void GetPreset(int32_t number, YXMLNode& preset);
    /// The five colours of a scheme element ("MainColor0".."MainColor4"); a missing one is
    /// opaque white.
    static void ReadSchemeColors(YXMLNode& preset, YColor (&colours)[5]);
    /// The scheme's swatch: 5 x 24 by 24 pixels, colour i filling the square from x = 24 i. It
    /// becomes the picture of the caption (a new one when empty, a private copy when shared).
    static void GetSchemeCaption(YXMLNode& preset, YSharedCaption& caption);

    int32_t GetPresetKind() const override { return 0; }
    YString GetPresetCaption() const override { return GetCurrentPresetName(); }
    /// A scheme's caption is its swatch, drawn from its colours.
    bool CaptionNeedsSettings() const override { return true; }
    /// The style's colours as the user set them ("MainColor0".."MainColor4", eight hexadecimal
    /// digits) and its "InvertColors" and "EnableUpperCase" flags; false without a style.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// Sets the style's user colours and colours in use to the scheme's; "InvertColors" is off and
    /// "EnableUpperCase" on when absent. False without a style.
    bool LoadPreset(YXMLNode& element) override;

private:
    YBaseStyle* m_style = nullptr;
};
