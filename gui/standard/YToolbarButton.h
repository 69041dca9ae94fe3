#pragma once

#include "gui/captions/YCaption.h"
#include "gui/controls/YAttachmentTable.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/controls/YControlListener.h"
#include "gui/standard/YBoolRef.h"
#include "gui/windows/YManualEventArgs.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>

class YButton;
class YControl;

/// The description of a button that a window shows in its caption bar: added to the window with
/// `YControl::AddListener` (which makes the window its owner), it is turned by the window's style
/// into a caption button, placed by its order key, and a click on that button posts its click
/// event. A switch toggles its switch value, a byte of its own or of its owner. The owner keeps
/// it alive at least as long as the window. GUI thread.
class YToolbarButton : public YControlListener, public YEventListener, public YAttachedObject
{
public:
    /// First flag byte.
    static constexpr uint8_t kVisible = 0x01, kEnabled = 0x02, kNoBackground = 0x08, kFollowOwnerState = 0x10,
                             kSwitch = 0x20;
    /// Second flag byte: a gap before the button when others precede it; the fourth caption as
    /// the switched caption.
    static constexpr uint8_t kGapBefore = 0x04, kSwitchedCaption = 0x20;

    /// A button description with the caption and, for a switch (isStoredSwitch), its switch
    /// value: the owner's byte, or a value of its own.
    YToolbarButton(const YString& name, const YSharedCaption& caption, bool isStoredSwitch = false,
                   const YBoolRef& switchValue = YBoolRef());

    /// The caption button the style made for this description, or null.
    YButton* GetButton() const noexcept { return m_button; }
    void SetButton(YButton* button) noexcept { m_button = button; }

    YSharedCaption caption;
    YSharedCaption secondCaption;
    YSharedCaption thirdCaption;
    /// The switched caption (second flag byte 0x20).
    YSharedCaption fourthCaption;
    YBoolRef switchValue;
    YString name;
    /// Posted when the caption button is clicked.
    YEvent<YControlEventArgs> clickEvent;
    /// Run by the manual writer after the button's entry, while a manual run is in progress: the
    /// handlers may write the windows the button opens (`YHelpManual::WriteWindowToManual`).
    YEvent<YManualEventArgs> manualEvent;
    /// The caption button's minimal client width.
    int32_t minimalWidth = 0;
    uint8_t flags = 0xD3;
    uint8_t flags2 = 0x01;
    /// Sort key of the window's caption buttons, ascending.
    int8_t order = 0;
    /// Places where the style keeps what it made for the description (the link to its button).
    YAttachmentTable<8> attachments;

private:
    YButton* m_button = nullptr;
};
