/*
 * Puts preset and clipboard buttons on a control and passes their clicks to a preset manager. The
 * bar owns the buttons and the parent control listens to them, so two lifetimes are watched: the
 * end of the manager clears its pointer, and the end of the parent makes the buttons forget their
 * owner. The create methods go through AddButton, and UpdateDisplay brings the enabled state and
 * the preset name up to date. Click handlers run in Guarded, which ignores clicks without an
 * active manager and shows a YException as a message.
 */
#include "editor/presets/YPresetBar.h"

#include "editor/presets/YPresetManagementWindow.h"
#include "editor/presets/YPresetMenuButton.h"
#include "foundation/core/YException.h"
#include "gui/controls/YClipboard.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "presets/YPresetManager.h"
#include "presets/YPresetNames.h"
#include "presets/YPresetable.h"
#include "runtime/xml/YXMLNode.h"

#include <cstring>
#include <type_traits>

namespace
{

/// Icons of the standard icon table.
constexpr int32_t kIconPresets = 111, kIconLeft = 9, kIconRight = 8, kIconRandomize = 112, kIconSave = 36,
                  kIconAdd = 12, kIconCopy = 63, kIconPaste = 64, kIconEdit = 48;
/// The caption buttons' order keys: the tool bar sorts by them, the preset row after the
/// window's own buttons.
constexpr int32_t kOrderPresets = 56, kOrderPrevious = 57, kOrderNext = 58, kOrderRandomPreset = 59, kOrderSave = 60,
                  kOrderCreate = 61, kOrderClipboard = 65, kOrderRandomize = 66;
/// Menu values of the entries after the presets.
constexpr uint64_t kMenuAdd = 100000, kMenuPresets = 100001, kMenuEdit = 100002;
// The most presets the menu lists. Their menu values are 0 to 99 and so stay below kMenuAdd, which
// is how a choice is told apart.
constexpr int32_t kMenuPresetCount = 100;

void EndGroup(YToolbarButton& button)
{
    button.flags2 = static_cast<uint8_t>(button.flags2 | YToolbarButton::kGapBefore);
}

/// Ctrl as the click's input record tells, else (a posted click carries none) as the clicked
/// control's window has it now.
bool CtrlHeld(const YControlEventArgs& args)
{
    if (args.event != nullptr)
        return (args.event->modifiers & YControlEvent::kControl) != 0;
    return args.control != nullptr && (args.control->GetModifierKeys() & YControlEvent::kControl) != 0;
}

} // namespace

YPresetBar::YPresetBar(YPresetManager& manager) : m_manager(&manager)
{
    manager.OnDisplayChanged.AddListener(this, &YPresetBar::OnDisplayChanged);
    // The manager may end before the bar; without this event m_manager would keep pointing at a
    // destroyed object.
    manager.OnDestroying.AddListener(this, &YPresetBar::OnManagerDestroyed);
}

YPresetBar::~YPresetBar()
{
    // The tool bar's window may stay: it lets go of the buttons first.
    for (const auto& button : m_buttons)
        if (button->owner != nullptr)
            button->owner->RemoveListener(button.get());
}

YToolbarButton& YPresetBar::AddButton(YControl& parent, const char* name, YSharedCaption caption, int32_t order,
                                      const char* help)
{
    return AddButton(parent, std::make_unique<YToolbarButton>(YString(name), caption), order, help);
}

YToolbarButton& YPresetBar::AddButton(YControl& parent, std::unique_ptr<YToolbarButton> made, int32_t order,
                                      const char* help)
{
    // The vector holds pointers, so a button keeps its address when the vector grows and the
    // returned reference stays valid.
    m_buttons.push_back(std::move(made));
    YToolbarButton& button = *m_buttons.back();
    // The field is 8 bits wide and signed, so order keys must not exceed 127; the highest in use
    // is 66.
    button.order = static_cast<int8_t>(order);
    if (help != nullptr)
        button.help = YString(help);
    parent.AddListener(&button);
    // Subscribes once for a run of buttons on the same parent. The test relies on m_parent being
    // set only afterwards: the first button finds it null and subscribes.
    if (m_parent != &parent)
        parent.GetEvent(YControl::kDestroyed).AddListener(this, &YPresetBar::OnParentDestroyed);
    m_parent = &parent;
    return button;
}

YToolbarButton* YPresetBar::CreatePresetBar(YControl& parent, int32_t showName, bool presetMenu, bool random,
                                            bool arrows)
{
    // Zero and negative values both mean that the button shows no name.
    m_showName = showName > 0;
    YToolbarButton& presets = AddButton(
        parent, std::make_unique<YPresetMenuButton>(YString("Presets"), MakeSharedIconCaption(kIconPresets, 0), this),
        kOrderPresets,
        "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage available "
        "presets. Hold <control>Ctrl</control> when clicking to load a random preset instead.");
    m_presets = &presets;
    if (m_showName)
        presets.minimalWidth = 100;
    // The button gets exactly one of the two handlers: the short menu, or the full window with its
    // Ctrl shortcut.
    if (presetMenu)
        presets.clickEvent.AddListener(this, &YPresetBar::OnMenu);
    else
        presets.clickEvent.AddListener(this, &YPresetBar::OnPresetsButton);
    // Follows the newest button, so the end of the group is marked on the right one whatever the
    // options: on "Next" with arrows alone, on "Random" when that is added, on "Presets" with
    // neither.
    YToolbarButton* last = &presets;
    if (arrows)
    {
        last = &AddButton(parent, "Previous", MakeSharedIconCaption(kIconLeft, 0), kOrderPrevious,
                          "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset.");
        last->clickEvent.AddListener(this, &YPresetBar::OnPrevious);
        last = &AddButton(parent, "Next", MakeSharedIconCaption(kIconRight, 0), kOrderNext,
                          "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.");
        last->clickEvent.AddListener(this, &YPresetBar::OnNext);
    }
    if (random)
    {
        last = &AddButton(parent, "Random", MakeSharedIconCaption(kIconRandomize, 0), kOrderRandomPreset,
                          "<name><img icon=randomize> Randomize</name> button loads a random preset.");
        last->clickEvent.AddListener(this, &YPresetBar::OnRandomPreset);
    }
    // Saving and creating from the bar need all three conditions: the arrows, the shown name and
    // the manager's maintenance mode.
    if (arrows && m_showName && YPresetManager::MaintenanceMode)
    {
        last = &AddButton(parent, "Save", MakeSharedIconCaption(kIconSave, 0), kOrderSave,
                          "<name><img icon=save> Save</name> button replaces the current preset.");
        last->clickEvent.AddListener(this, &YPresetBar::OnSave);
        last = &AddButton(parent, "Create", MakeSharedIconCaption(kIconAdd, 0), kOrderCreate, nullptr);
        last->clickEvent.AddListener(this, &YPresetBar::OnCreate);
    }
    EndGroup(*last);
    // Called when all buttons of the row exist, so each of them gets its enabled state and
    // "Presets" its first caption.
    UpdateDisplay();
    return &presets;
}

void YPresetBar::CreateClipboardButtons(YControl& parent)
{
    // Copy and Paste share order key 65, which places the pair after "Create" (61) and before the
    // randomizer button (66).
    AddButton(parent, "Copy", MakeSharedIconCaption(kIconCopy, 0), kOrderClipboard,
              "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.")
        .clickEvent.AddListener(this, &YPresetBar::OnCopy);
    YToolbarButton& paste =
        AddButton(parent, "Paste", MakeSharedIconCaption(kIconPaste, 0), kOrderClipboard,
                  "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard.");
    paste.clickEvent.AddListener(this, &YPresetBar::OnPaste);
    EndGroup(paste);
}

YToolbarButton* YPresetBar::CreateRandomButton(YControl& parent, bool textCaption, bool bind)
{
    YToolbarButton& button = AddButton(
        parent, "Random", textCaption ? MakeSharedCaption("Random", 24) : MakeSharedIconCaption(kIconRandomize, 0),
        kOrderRandomize,
        "<name><img icon=randomize> Random</name> button generates random settings using the existing presets.");
    // Without bind the click event is left without a handler of this bar, and the caller connects
    // its own to the returned button.
    if (bind)
        button.clickEvent.AddListener(this, &YPresetBar::OnRandomizerButton);
    EndGroup(button);
    return &button;
}

YToolbarButton* YPresetBar::FindButton(const char* name) const
{
    const YString wanted(name);
    // Names need not be unique, since CreatePresetBar and CreateRandomButton both make a "Random";
    // the one added first is returned.
    for (const auto& button : m_buttons)
        if (button->name == wanted)
            return button.get();
    return nullptr;
}

void YPresetBar::UpdateDisplay()
{
    const bool active = m_manager != nullptr && m_manager->IsActive();
    for (const auto& button : m_buttons)
    {
        // The state is kept in the tool bar's record and also passed to the live button, if there
        // is one at this time.
        button->flags = static_cast<uint8_t>(active ? button->flags | YToolbarButton::kEnabled
                                                    : button->flags & ~YToolbarButton::kEnabled);
        if (YButton* shown = button->GetButton())
            shown->SetEnabled(active);
    }
    // With the manager gone the buttons are disabled above, but the last caption stays.
    if (m_presets == nullptr || !m_showName || m_manager == nullptr)
        return;
    const YString& name = m_manager->GetCurrentPresetName();
    // Without a current preset the name is empty, and the manager's category is shown instead.
    m_presets->caption = MakeSharedIconTextCaption(name.IsEmpty() ? m_manager->GetCategory() : name, kIconPresets, 1);
    if (YButton* shown = m_presets->GetButton())
    {
        shown->SetCaption(m_presets->caption);
        shown->Invalidate();
    }
}

template <typename Body> bool YPresetBar::Guarded(YControlEventArgs& args, Body&& body)
{
    // False means that the click was ignored. A body returning bool passes on its own result; a
    // body without a result, or one that ended in a shown YException, gives true.
    if (m_manager == nullptr || !m_manager->IsActive())
        return false;
    YControl* over = args.control != nullptr ? args.control : m_parent;
    try
    {
        // The choice has to be made at compile time, because the result of a void body cannot be
        // returned as a bool.
        if constexpr (std::is_same_v<decltype(body()), bool>)
            return body();
        else
            body();
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(over, MakeSharedCaption(e.Message(), 24), YString());
    }
    return true;
}

bool YPresetBar::OnPresetsButton(YControlEventArgs& args)
{
    return Guarded(args, [&] {
        if (CtrlHeld(args))
        {
            // The window is closed before the preset changes, as the arrow and random handlers do
            // too.
            YPresetManagementWindow::Close(*m_manager);
            return m_manager->SelectRandomPreset();
        }
        YPresetManagementWindow::Toggle(*m_manager, args.control != nullptr ? args.control : m_parent, false);
        return true;
    });
}

void YPresetBar::ConnectPresetsButton(YButton& button)
{
    // A connected button is not added to m_buttons, so UpdateDisplay neither enables nor renames
    // it; Guarded still ignores its clicks while the manager is inactive.
    button.GetClickEvent().AddListener(this, &YPresetBar::OnPresetsButton);
}

void YPresetBar::ConnectRandomizeButton(YButton& button)
{
    button.GetClickEvent().AddListener(this, &YPresetBar::OnRandomizerButton);
}

void YPresetBar::OnMenu(YControlEventArgs& args)
{
    Guarded(args, [&] {
        YControl* over = args.control != nullptr ? args.control : m_parent;
        // A result other than 0 asks for a window. As the "Edit" entry is left out here, that can
        // only mean "Presets".
        if (over != nullptr && ShowPresetMenu(*over, false) != 0)
            YPresetManagementWindow::Toggle(*m_manager, over, false);
    });
}

void YPresetBar::OnPrevious(YControlEventArgs& args)
{
    Guarded(args, [&] {
        YPresetManagementWindow::Close(*m_manager);
        m_manager->StepPreset(-1);
    });
}

void YPresetBar::OnNext(YControlEventArgs& args)
{
    Guarded(args, [&] {
        YPresetManagementWindow::Close(*m_manager);
        m_manager->StepPreset(1);
    });
}

void YPresetBar::OnRandomPreset(YControlEventArgs& args)
{
    Guarded(args, [&] {
        YPresetManagementWindow::Close(*m_manager);
        m_manager->SelectRandomPreset();
    });
}

void YPresetBar::OnSave(YControlEventArgs& args)
{
    Guarded(args, [&] { m_manager->ReplaceCurrentPreset(false); });
}

void YPresetBar::OnCreate(YControlEventArgs& args)
{
    Guarded(args, [&] { m_manager->CreatePreset(MakeRandomPresetName(), true, true); });
}

void YPresetBar::OnCopy(YControlEventArgs& args)
{
    Guarded(args, [&] {
        const YString text = m_manager->ClipboardCopy(false);
        // An empty copy leaves the clipboard as it was.
        if (!text.IsEmpty())
            YClipboard::PutString(text);
    });
}

void YPresetBar::OnPaste(YControlEventArgs& args)
{
    Guarded(args, [&] { m_manager->ClipboardPaste(YClipboard::GetString()); });
}

void YPresetBar::OnRandomizerButton(YControlEventArgs& args)
{
    Guarded(args, [&] { m_manager->Randomize(); });
}

uint8_t YPresetBar::ShowPresetMenu(YControl& control, bool editEntry)
{
    if (m_manager == nullptr || !m_manager->IsActive())
        return 0;
    // Has to run before the document is walked below, so that the menu is built from loaded
    // presets.
    m_manager->LoadPresets();
    YMenu menu(&control, YString::FromLiteral("PresetMenu"));
    YPresetable* owner = m_manager->GetOwner();
    int32_t index = 0;
    const YString presetName = YString::FromLiteral("preset");
    for (YXMLNode* child = m_manager->GetDocument().GetFirstChild(); child != nullptr && index < kMenuPresetCount;
         child = child->GetNextSibling())
    {
        // Nodes with other names are skipped without advancing index, so the menu value counts
        // presets only: a preset, another node and a preset get the values 0 and 1.
        if (!YXMLNode::NameEquals(child->GetName().Ref(), presetName.Ref()))
            continue;
        YString caption = child->GetAttributeString(YXMLAttributeKey::FromLiteral("name"), YString());
        if (owner != nullptr && owner->CaptionNeedsSettings())
        {
            // Expanded into a temporary node, so the stored preset is only read. If the expanded
            // node has no name, the stored one remains the caption.
            YXMLNode expanded;
            YPresetManager::ExpandPreset(*child, expanded);
            caption = expanded.GetAttributeString(YXMLAttributeKey::FromLiteral("name"), caption);
        }
        menu.AddItem(new YMenuItem(caption, YString(), -1, static_cast<uint64_t>(index)));
        ++index;
    }
    menu.AddItem(new YMenuItem(YString::FromLiteral("Add"), YString::FromLiteral("Creates a new preset using current settings."),
                               kIconAdd, kMenuAdd));
    menu.AddItem(new YMenuItem(YString::FromLiteral("Presets"), YString::FromLiteral("Displays a full presets window."),
                               kIconPresets, kMenuPresets));
    if (editEntry)
        menu.AddItem(new YMenuItem(YString::FromLiteral("Edit"),
                                   YString::FromLiteral("Displays an editor for current settings."), kIconEdit, kMenuEdit));
    if (menu.Run() != YMenu::kChosen)
        return 0;
    const int64_t value = menu.GetChosenValue();
    if (value < 0)
        return 0;
    // Values below 100000 are preset indices. The choice is carried out here, and 0 tells the
    // caller that nothing is left to do.
    if (value < static_cast<int64_t>(kMenuAdd))
    {
        m_manager->ApplyPreset(m_manager->GetPresetByIndex(static_cast<int32_t>(value)));
        return 0;
    }
    if (value == static_cast<int64_t>(kMenuAdd))
    {
        m_manager->AddPreset(YString());
        return 0;
    }
    // The remaining choices are for the caller: 1 asks for the presets window (100001), 255 for
    // the editor of the current settings (100002).
    return value == static_cast<int64_t>(kMenuPresets) ? 1 : 255;
}

void YPresetBar::OnDisplayChanged(YPresetEventArgs&)
{
    UpdateDisplay();
}

void YPresetBar::OnParentDestroyed(YControlEventArgs&)
{
    // The buttons outlive the control. With a null owner, the destructor does not call
    // RemoveListener on a control that is gone.
    for (const auto& button : m_buttons)
        button->owner = nullptr;
    m_parent = nullptr;
}

void YPresetBar::OnManagerDestroyed(YPresetEventArgs&)
{
    // Cleared before the update, which then takes the manager as inactive and disables the buttons
    // without calling into it.
    m_manager = nullptr;
    UpdateDisplay();
}
