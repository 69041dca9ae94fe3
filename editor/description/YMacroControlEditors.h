#pragma once

#include "foundation/containers/YArray.h"
#include "gui/captions/YValueCaptionList.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioPlugin;
class YControl;
class YOrderControl;
class YMultiParameter;
struct YControlEventArgs;
struct YParameterEventArgs;

/// The editor side of the plug-in's macro controls: for each multiparameter the controls that
/// present it, its discrete editor's items and list value, the title enable button that enables
/// it and its hide-on-bypass flag. The audio side knows nothing of these; the editor window owns
/// this record and fills it while it builds.
///
/// A control joined to a macro control (`Connect`) edits it as the host sees it: a press opens
/// the host's gesture, each change is applied and automated, the release ends the gesture (a
/// change without a press, by the wheel or keys, is one gesture of its own). Changes of the macro
/// control from elsewhere (the host, a preset, a link) reach its controls; its Enabled and Visible
/// switches, the plug-in's advanced-controls switch, the bypass (for hide-on-bypass) and its title
/// enable button decide which controls are enabled and shown (`Update`). GUI thread.
class YMacroControlEditors : public YEventListener
{
public:
    /// How a joined control's edits reach its macro control.
    enum class Edit
    {
        Value,    ///< the control writes the Value: the change is applied and automated
        Press,    ///< a click is the macro control's press (a button of a Trigger macro control)
        Selector, ///< the control picks an item of the list value (`GetListValue`)
    };

    explicit YMacroControlEditors(YAudioPlugin& plugin);
    ~YMacroControlEditors() override;
    YMacroControlEditors(const YMacroControlEditors&) = delete;
    YMacroControlEditors& operator=(const YMacroControlEditors&) = delete;

    /// Forgets every control, list value, item list and enable link of every macro control and
    /// leaves every event it listened to (the editor's contents are going).
    void Clear();

    /// The title enable buttons: every macro control in editor mode 17 enables its neighbours
    /// before and after it in list order, up to the first one with a name whose group (the text
    /// up to its first "#") differs without regard to case and accents; unnamed ones on the way
    /// are included.
    void LinkGroupTitles();
    /// The title enable button of macro control index, or null.
    YMultiParameter* GetEnableController(int32_t index) const;

    /// Joins control to the macro control: its changes become the macro control's edits (as
    /// edit says) and changes of the macro control reach it (`YControl::OnNotify`).
    void Connect(YControl& control, YMultiParameter& multi, Edit edit);
    /// Joins an XY pad to the two macro controls it moves (x its Value, y its second value): each
    /// gesture and change of the pad is one of both, and changes of either reach it.
    void ConnectPair(YControl& pad, YMultiParameter& x, YMultiParameter& y);
    /// Repaints control on every change of the macro control, without taking its edits.
    void Listen(YControl& control, YMultiParameter& multi);
    /// Lists control among the macro control's editor controls (those `Update` enables and shows)
    /// and updates them.
    void AddEditorControl(YControl& control, YMultiParameter& multi);
    /// Repaints control whenever the plug-in's bypass changes.
    void ListenToBypass(YControl& control);
    /// Hides the macro control's controls while the plug-in is bypassed.
    void SetHideOnBypass(YMultiParameter& multi);

    /// The item captions and the list value of the macro control's discrete editor, made on first
    /// use: outside the Banks kind one item per step (two below 3 steps), the Value's texts at
    /// i / (count - 1); in the Banks kind one per bank (the numbers 1 to BankCount with ValueMode
    /// "By bank number", else the check name, or the name; "~" starts styled markup). The index
    /// follows the Value.
    YValueCaptionList& GetListValue(YMultiParameter& multi);

    /// The items of a new order control from the macro control's Info: the text before its first
    /// "<" split at ";" (the rest is the control's help). An item's "#" starts its colour (a
    /// category name or a colour text; without one a hue by its position), a "*" the number of the
    /// macro control whose Value switches it; only a leading run of items with "*" is bound. False,
    /// and nothing changed, for an empty Info.
    bool FillOrderControl(YOrderControl& order, YMultiParameter& multi);

    /// Enables, shows and hides the controls of one macro control: enabled unless its Enabled
    /// is off, it is advanced while the advanced-controls switch is off, or its title enable
    /// button is below half (quantised to its steps); hidden when Visible is off or it is
    /// advanced while the switch is off, and, with hide-on-bypass, while bypassed. The list
    /// value's index follows the Value.
    void Update(YMultiParameter& multi);
    /// `Update` of every macro control.
    void UpdateAll();
    /// Every joined control reads its macro control again, then `UpdateAll` (after a preset or
    /// a state was loaded, say).
    void RefreshAll();

    /// The press of a button: Trigger 1, otherwise the Value flipped around 0.5; an instant
    /// random trigger fires at once, any other press starts the switch's transition and moves the
    /// links; every macro control's controls are updated; then (not for an instant trigger) the
    /// change reaches the host.
    void Press(YMultiParameter& multi);
    /// The user picked item p of the discrete editor: the Value p / d (d the bank span, or the
    /// number of items - 1), the links moved, the change sent to the host.
    void OnSelectorChanged(YMultiParameter& multi);

    /// The number of editor controls listed for the macro control.
    int32_t GetControlCount(const YMultiParameter& multi) const;

private:
    struct Entry;
    struct Joined
    {
        YControl* control;
        int32_t index;
        Edit edit;
        bool pressed = false;
    };

    Entry& EntryOf(const YMultiParameter& multi);
    YMultiParameter* MultiAt(int32_t index) const;
    void ListenTo(YMultiParameter& multi);
    /// The Value as an editor edit: clamped into its range, written, applied and automated.
    void SetFromEditor(YMultiParameter& multi, double value);
    void ApplyToHost(YMultiParameter& multi);
    void Touch(YMultiParameter& multi, int32_t kind);
    void OnControlChange(YControlEventArgs& args);
    void OnControlInput(YControlEventArgs& args);
    void OnControlDestroyed(YControlEventArgs& args);
    void OnValueShown(const YParameterEventArgs& args);
    void OnSwitchShown(const YParameterEventArgs& args);
    void OnBypassShown(const YParameterEventArgs& args);

    YAudioPlugin& m_plugin;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<Joined> m_joined;
    void HearBypass();

    YArray<YControl*> m_bypassControls;
    bool m_bypassHeard = false;
};
