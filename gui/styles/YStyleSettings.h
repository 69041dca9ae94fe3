#pragma once

#include "foundation/text/YString.h"
#include "presets/YPresetManager.h"

#include <cstdint>

class YXMLNode;

/// The preset manager whose presets are style settings (the colour schemes of a style). Its preset
/// type is "StyleSettings", or "StyleSettings_" followed by a style name, so that every style keeps
/// its own schemes.
class YStyleSettings : public YPresetManager
{
public:
    YStyleSettings();

    /// The preset type becomes "StyleSettings_" + name.
    void SetStyleName(const YString& name);
    const YString& GetPresetType() const noexcept { return m_presetType; }
    /// Copies colour-scheme preset number into the node. The preset store of the colour schemes
    /// is not kept yet: throws "Service \"colour scheme presets\" is not implemented." (code 1),
    /// which makes a settings node that asks for a scheme keep the style's own colours.
    void GetPreset(int32_t number, YXMLNode& preset);

private:
    YString m_presetType;
};
