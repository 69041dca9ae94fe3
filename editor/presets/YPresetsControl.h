#pragma once

#include "foundation/text/YString.h"
#include "gui/controls/YControl.h"
#include "gui/shared/description/YTextStyle.h"

#include <cstdint>

class YAudioPlugin;
class YDrawer;
class YPluginDescription;
class YXMLNode;

/// The editor's "presets" control: the current preset of its preset id in the description's text
/// style (the main id's folder and " / " before it when "presetfoldersshow" asks), from the
/// active comparison slot. A click opens or closes the plug-in's preset window for the id; with
/// Alt held, a further id's macro controls are randomized instead (by a small change with Ctrl
/// too). GUI thread.
class YPresetsControl : public YControl
{
public:
    YPresetsControl(YControl* parent, const YString& id, YAudioPlugin& plugin, YPluginDescription& description);
    ~YPresetsControl() override;

    /// The text style, the "size" and the "presetid".
    void ReadDescription(YXMLNode& element);
    /// The text the control paints now.
    YString GetShownText() const;
    void Paint(YDrawer& drawer) override;
    int32_t OnEvent(YControlEvent& event) override;

    void SetImageScale(double x, double y) noexcept
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    const YString& GetPresetId() const noexcept { return m_presetId; }

private:
    YAudioPlugin& m_plugin;
    YPluginDescription& m_description;
    YTextStyle m_textStyle;
    YString m_presetId;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};
