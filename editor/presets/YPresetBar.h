#pragma once

#include "gui/standard/YToolbarButton.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>
#include <vector>

class YButton;
class YControl;
class YPresetManager;
struct YControlEventArgs;
struct YPresetEventArgs;

/// The preset buttons of an editor's tool bar for one preset manager: "Presets" (the current
/// preset's name; a click opens or closes the preset management window, Ctrl-click loads a random
/// preset), the arrows, a random preset, the clipboard buttons and the "Random" mix. An editor
/// keeps one bar per manager, made after the manager and kept as long as the tool bar's window:
///
///     m_bar = std::make_unique<YPresetBar>(m_presets);
///     m_bar->CreatePresetBar(*this, 1, false, true, true);
///     m_bar->CreateRandomButton(*this, true, true);
///
/// The bar owns its buttons (a window that outlives it lets go of them, one that dies first is
/// forgotten); the Presets button follows the manager's current preset
/// (`YPresetManager::UpdatePresetDisplay`). GUI thread.
class YPresetBar : public YEventListener
{
public:
    /// The row of buttons of a manager; what the buttons run needs the manager to outlive them,
    /// and a manager that dies first leaves the buttons doing nothing.
    explicit YPresetBar(YPresetManager& manager);
    ~YPresetBar() override;
    YPresetBar(const YPresetBar&) = delete;
    YPresetBar& operator=(const YPresetBar&) = delete;

    /// "Presets" (a `YPresetMenuButton`; its name when showName > 0, else the icon alone; with
    /// presetMenu its click opens the preset menu), then with arrows "Previous" and "Next", with random "Random" (a random
    /// preset) into parent's tool bar. Returns the Presets button.
    YToolbarButton* CreatePresetBar(YControl& parent, int32_t showName, bool presetMenu, bool random, bool arrows);
    /// "Copy" and "Paste": the settings through the system clipboard.
    void CreateClipboardButtons(YControl& parent);
    /// "Random": new settings mixed from the presets (bind: the click runs it), as the text
    /// "Random" with textCaption, else its icon.
    YToolbarButton* CreateRandomButton(YControl& parent, bool textCaption, bool bind);
    /// Makes a button of the editor's own a Presets button (its click as the bar's Presets
    /// button's) or a randomize button (the "Random" mix).
    void ConnectPresetsButton(YButton& button);
    void ConnectRandomizeButton(YButton& button);

    /// A Presets button's click: nothing without an active manager; with Ctrl held a random
    /// preset (the preset window closed), else the preset window opened or closed over the
    /// clicked control. True when anything was done.
    bool OnPresetsButton(YControlEventArgs& args);
    /// A randomize button's click: new settings mixed from the presets (nothing without an
    /// active manager).
    void OnRandomizerButton(YControlEventArgs& args);

    /// The preset menu over control: the root's first 100 presets (choosing one applies it, the
    /// current preset stays), "Add", "Presets" and with editEntry "Edit". Returns 0 when done, 1 to
    /// open the preset management window, 255 to open the settings' editor.
    uint8_t ShowPresetMenu(YControl& control, bool editEntry);

    /// Shows the current preset's name (or "Presets") on the Presets button and enables the
    /// buttons by the manager's activity.
    void UpdateDisplay();

    YToolbarButton* GetPresetsButton() const noexcept { return m_presets; }
    /// A button by its name ("Random" the first of that name), or null.
    YToolbarButton* FindButton(const char* name) const;
    int32_t GetButtonCount() const noexcept { return static_cast<int32_t>(m_buttons.size()); }
    YToolbarButton& GetButton(int32_t index) const { return *m_buttons[static_cast<std::size_t>(index)]; }

private:
    YToolbarButton& AddButton(YControl& parent, const char* name, YSharedCaption caption, int32_t order,
                              const char* help);
    YToolbarButton& AddButton(YControl& parent, std::unique_ptr<YToolbarButton> button, int32_t order,
                              const char* help);
    /// Runs a command of a button; a `YException` is shown over the clicked control. False when
    /// the manager is gone or inactive and nothing ran.
    template <typename Body> bool Guarded(YControlEventArgs& args, Body&& body);
    void OnMenu(YControlEventArgs& args);
    void OnPrevious(YControlEventArgs& args);
    void OnNext(YControlEventArgs& args);
    void OnRandomPreset(YControlEventArgs& args);
    void OnSave(YControlEventArgs& args);
    void OnCreate(YControlEventArgs& args);
    void OnCopy(YControlEventArgs& args);
    void OnPaste(YControlEventArgs& args);
    void OnDisplayChanged(YPresetEventArgs& args);
    void OnManagerDestroyed(YPresetEventArgs& args);
    void OnParentDestroyed(YControlEventArgs& args);

    YPresetManager* m_manager;
    YControl* m_parent = nullptr;
    bool m_showName = false;
    YToolbarButton* m_presets = nullptr;
    std::vector<std::unique_ptr<YToolbarButton>> m_buttons;
};
