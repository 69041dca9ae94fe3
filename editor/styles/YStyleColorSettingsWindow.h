#pragma once

#include "editor/styles/YBaseStyleConfiguration.h"
#include "foundation/text/YStringArray.h"

#include <cstdint>
#include <memory>

class YColorSelectButton;
class YPresetBar;
class YSelector;
class YTexturedStyle;
class YToolbarButton;

/// The textured style's configuration window: the list of styles, the zoom ("Resize"), the five
/// main colours, "Invert" and "Upper-case", the colour schemes' preset bar, Ok and Cancel. Every
/// control's change reaches the running style at once through `Apply`; the colour buttons show the
/// colours as the user set them (before inversion). GUI thread.
class YStyleColorSettingsWindow : public YBaseStyleConfiguration
{
public:
    /// The zoom steps, in percent, of the "Resize" list.
    static constexpr int32_t kZoomSteps = 11;
    static constexpr int32_t kZoomPercents[kZoomSteps] = {60, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300};

    YStyleColorSettingsWindow(YControl& owner, YTexturedStyle& style);
    ~YStyleColorSettingsWindow() override;

    void Apply(bool styleChanged, bool fromPreset) override;

    /// The zoom step of a style's Resize: the first step at or above it (by the percent rounded),
    /// "90%" beyond the last.
    static int32_t ZoomIndexOf(double resize) noexcept;
    /// The style list's columns for a number of styles: floor(sqrt(n)), at most 4.
    static int32_t StyleColumnsOf(int32_t styles) noexcept;

    /// Makes the window for the textured style's `CreateConfigurationEditor`.
    static YControl* Make(YControl& owner, YTexturedStyle& style);
    /// Lets the textured style make this window.
    static void Install() noexcept;

    YSelector& GetStyleList() const noexcept { return *m_styleList; }
    YSelector& GetZoomList() const noexcept { return *m_zoomList; }
    YColorSelectButton& GetColorButton(int32_t index) const noexcept { return *m_colorButtons[index]; }
    YPresetBar& GetPresetBar() const noexcept { return *m_bar; }
    int32_t GetZoomIndex() const noexcept { return m_zoom; }

private:
    /// The name of the selected style; empty when the list is empty.
    YString SelectedStyleName() const;
    void OnStyleChanged(YControlEventArgs&);
    void OnValueChanged(YControlEventArgs&);
    void OnCancel(YControlEventArgs&);

    YStringArray m_styles;
    int32_t m_styleIndex = 0;
    int32_t m_zoom = 2;
    uint32_t m_colors[5] = {};
    int8_t m_invertColors = 0;
    int8_t m_enableUpperCase = 0;
    YSelector* m_styleList = nullptr;
    YSelector* m_zoomList = nullptr;
    YColorSelectButton* m_colorButtons[5] = {};
    std::unique_ptr<YToolbarButton> m_invert;
    std::unique_ptr<YToolbarButton> m_upperCase;
    std::unique_ptr<YPresetBar> m_bar;
};
