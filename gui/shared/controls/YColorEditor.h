#pragma once

#include "gui/shared/controls/YColorButton.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YRadioGroup.h"
#include "parameters/values/YValueInt.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class YCheckBox;
class YColorPicker;
class YEventListener;
class YPresetManager;
struct YPresetEventArgs;
class YColorSwatch;
class YEdit;
class YToolbarButton;
class YTracker;

/// The panel in which the user chooses one colour with alpha: nine greys, a palette of eighty
/// colours, the hue/saturation/value field with its strip mode chosen by three check boxes,
/// trackers for red, green, blue, alpha, hue, saturation and value, a hexadecimal text field, a
/// box of the current colour and one of the previous colour (a click on it returns to it), the
/// caption-bar entries "Random" and "Random with alpha", and colour presets of their own ("ycolor")
/// with the preset bar and clipboard buttons of the editor layer. It edits a colour through a
/// `YColorRef` and posts its change event after every edit the user makes. Element
/// "coloreditor" of descriptions ("color" sets the colour). GUI thread.
class YColorEditor : public YPanel
{
public:
    /// The seven component values, in tracker order.
    enum Component : int32_t
    {
        kRed,
        kGreen,
        kBlue,
        kAlpha,
        kHue,
        kSaturation,
        kValue,
        kComponentCount
    };

    /// Makes the preset buttons of an editor's caption bar for its preset manager; the object it
    /// answers owns them and is destroyed before the manager. The editor layer, where the preset
    /// bar lives, installs it; without one an editor has no preset buttons. GUI thread.
    using PresetBarMaker = std::unique_ptr<YEventListener> (*)(YPresetManager& presets, YControl& editor);
    static void SetPresetBarMaker(PresetBarMaker maker) noexcept;

    /// An editor bound to colour by the reference rules (an own colour never written is opaque
    /// white; the seven values start at 255 until the first `SetColor`).
    YColorEditor(YControl* parent, const YString& id, const YColorRef& colour = YColorRef());
    ~YColorEditor() override;

    /// The colour presets; a loaded one posts the change event.
    YPresetManager& GetPresets() const noexcept { return *m_presets; }
    /// A preset is listed as a swatch of its "value" (opaque black when absent), 48 x 24 design
    /// pixels, owned by the caption; lists read it from the expanded preset.
    bool GetPresetContentCaption(YXMLNode& element, YSharedCaption& caption) override;
    bool CaptionNeedsSettings() const override { return true; }

    /// The panel's attributes, then "color" (picker and previous box updated).
    void ReadAttributes(YXMLNode& node) override;
    /// 32 x 32 design pixels (the layouts give more).
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// The panel's state, then "color" of the four values.
    bool StoreWindowState(YXMLNode& node) override;
    /// With "savesubcontrolstate" on: "color" (the current colour when absent), then the
    /// picker's mode from the checked mode box. Without it nothing of the colour.
    void LoadWindowState(YXMLNode& node) override;
    /// A colour preset: "value", the colour text of the four values.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// `SetColor` of "value" (opaque black when absent), picker updated, previous box not; the
    /// preset manager's loaded event then posts the change event.
    bool LoadPreset(YXMLNode& element) override;

    /// Binds or writes the colour by the reference rules, then brings the seven values (a black
    /// keeps hue and saturation, a grey keeps hue), the trackers, the picker (when asked), the
    /// hex text and the boxes (the previous one when asked) in step with it.
    void SetColor(const YColorRef& colour, bool updatePicker, bool updatePrevious);
    YColor GetColor() const noexcept { return YColor(m_colour.Get()); }
    /// (alpha << 24) + (red << 16) + (green << 8) + blue of the four values.
    YColor GetValuesColor() const noexcept;
    int32_t GetComponent(Component c) const noexcept { return m_values[size_t(c)].Get(); }

    /// The handlers of the editor's parts; each but the mode change posts the change event.
    void OnRandom(YControlEventArgs&);
    void OnRandomWithAlpha(YControlEventArgs&);
    void OnSwatchClick(YControlEventArgs& args);
    void OnRgbaChange(YControlEventArgs&);
    void OnHsvChange(YControlEventArgs&);
    void OnPickerChange(YControlEventArgs&);
    void OnHexEntered(YControlEventArgs&);
    void OnPreviousClick(YControlEventArgs&);
    void OnModeChange(YControlEventArgs&);

    YColorPicker* GetPicker() const noexcept { return m_picker; }
    YEdit* GetHexField() const noexcept { return m_hex; }
    YColorSwatch* GetColorBox() const noexcept { return m_box; }
    YColorSwatch* GetPreviousBox() const noexcept { return m_previousBox; }
    YTracker* GetTracker(Component c) const noexcept { return m_trackers[size_t(c)]; }
    YCheckBox* GetModeBox(int32_t mode) const noexcept { return m_modeBoxes[size_t(mode)]; }
    /// The 9 greys, then the 80 palette swatches row by row.
    int32_t GetSwatchCount() const noexcept { return static_cast<int32_t>(m_swatches.size()); }
    YColorButton* GetSwatch(int32_t index) const noexcept { return m_swatches[size_t(index)]; }
    YToolbarButton* GetRandomEntry(bool withAlpha) const noexcept { return (withAlpha ? m_randomAlpha : m_random).get(); }

private:
    void BuildSwatches();
    void BuildRows();
    YColorButton* AddSwatch(YLayout& layout, YColor colour);
    /// The change event, posted with the editor.
    void PostChange();
    void OnPresetLoaded(YPresetEventArgs&);
    /// A random colour from four steps of the shared generator (alpha, blue, green, red); the
    /// current alpha unless withAlpha.
    void Randomise(bool withAlpha);
    /// The mode of the checked mode box into the picker, which repaints.
    void ApplyMode();

    std::array<YValueInt, kComponentCount> m_values;
    YColorRef m_colour = YColorRef::Of(0xFFFFFFFFu);
    YColorPicker* m_picker = nullptr;
    YRadioGroup m_modeGroup;
    std::array<YCheckBox*, 3> m_modeBoxes{};
    std::array<YTracker*, kComponentCount> m_trackers{};
    std::vector<YColorButton*> m_swatches;
    YEdit* m_hex = nullptr;
    YColorSwatch* m_box = nullptr;
    YColorSwatch* m_previousBox = nullptr;
    /// The caption-bar entries, listed on the control (which does not own them).
    std::unique_ptr<YToolbarButton> m_random;
    std::unique_ptr<YToolbarButton> m_randomAlpha;
    std::unique_ptr<YPresetManager> m_presets;
    std::unique_ptr<YEventListener> m_presetBar;
};

/// A colour swatch button that opens the colour editor as the modal window "Select a color" when
/// clicked: the button follows the editor's colour live, keeps it on "Ok" and returns to the
/// starting colour otherwise, posting its change event in both cases. Element
/// "colorselectbutton" of descriptions. GUI thread.
class YColorSelectButton : public YColorButton
{
public:
    using YColorButton::YColorButton;

    /// The button's click, then the dialog.
    void Click(YPoint position) override;

private:
    void OnEditorChange(YControlEventArgs& args);
    void PostChange();

    /// The editor while its dialog runs.
    YColorEditor* m_editor = nullptr;
};
