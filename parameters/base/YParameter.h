#pragma once

#include "foundation/core/YColor.h"
#include "parameters/base/YParameterBase.h"
#include "parameters/values/YAttachment.h"

#include <cstdint>
#include <memory>

class YBoundControl;

/// Base of the host-visible, automatable parameters: `YParameterBase` with the display name, the
/// short name, the second flag byte, eight attachments, the editor fields and the bound editor
/// control. The classes with a value object derive from it.
///
/// Naming (`SetNames`), the stored attribute name (`GetStorageName`) and the change protocol
/// (`ApplyChange`, `OnChanged`, `NotifyGUI`) are shared by every parameter class.
class YParameter : public YParameterBase
{
public:
    /// Second flag byte bits.
    static constexpr uint8_t kVisible = 0x2;   ///< the bound control is visible
    static constexpr uint8_t kTopLevel = 0x8;  ///< a group marker opening a top-level group
    static constexpr uint8_t kIndexedId = 0x10; ///< generic names strip the id's digits
    /// The second flag byte of a new parameter.
    static constexpr uint8_t kConstructionFlags2 = 0x5E;
    /// Third flag byte bits: what a control bound to the parameter hands on (clear after
    /// construction; the GUI's `YParameterBinding::BindControl` reads them when it binds).
    static constexpr uint8_t kForwardControlMouse = 0x02; ///< the control's presses become gestures
    static constexpr uint8_t kApplyControlChanges = 0x04; ///< the control's edits are applied
    /// Number of attachments.
    static constexpr int32_t kAttachmentCount = 8;

    /// One attachment: identifier -1 marks an empty one.
    struct Attachment
    {
        int32_t m_identifier = -1;
        YAttachmentSlot m_slot;
    };

    YParameter();
    /// Releases the attachments (in order 0 to 7), then the texts.
    ~YParameter() override;

    /// The short name when asked for and the short-name flag is set, else the name.
    YString GetName(bool shortName) const override;

    /// Extension number; 0.
    virtual int32_t ExtraIntB() const;
    /// Forgets the bound control.
    virtual void DetachControl();
    /// Gives the bound control the enabled and visible flags; nothing without a control.
    virtual void UpdateControl();
    /// `UpdateControl`.
    virtual void RefreshControl();
    /// Extension number; 0.
    virtual int32_t ExtraIntC() const;
    /// The limit of the value; 1.7e308 here.
    virtual double GetLimit() const;

    /// Names the parameter. The id "~" keeps the id and clears the stored flag; otherwise a
    /// non-empty name sets the name and the id (the name when id is empty); an empty name keeps
    /// both. The help text is always set. With an owner, the owner is set and the parameter is
    /// appended to the owner's list.
    void SetNames(YParameterOwner* owner, const YString& name, const YString& id, const YString& help);
    /// The attribute name of the stored value: "#" + id in the hash form, else "parameter" + id;
    /// generic with the indexed-id flag strips the leading and trailing runs of digits and blanks,
    /// then puts back the second-last and last characters when the keep flags ask for them.
    YString GetStorageName(bool hashForm, bool generic) const;
    /// The change protocol: a published parameter that is not immediate, asked with immediate
    /// false, fires its change-request event; otherwise `OnChanged`(`GetNormalized`). Then, when
    /// asked, the automate event and the GUI update.
    void ApplyChange(bool automate, bool immediate, bool notify);
    /// True when a store pass may touch the parameter: the stored flag is set, and either the
    /// in-presets flag is set or the document root carries no preset mark.
    bool IsStoredIn(const YStoreContext& context) const noexcept;

    const YCompactString& GetNameText() const noexcept { return m_name; }
    void SetShortName(const YString& name) { m_shortName = name; }
    const YCompactString& GetShortName() const noexcept { return m_shortName; }
    uint8_t GetFlags2() const noexcept { return m_flags2; }
    void SetFlags2(uint8_t flags) noexcept { m_flags2 = flags; }
    uint8_t GetFlags3() const noexcept { return m_flags3; }
    void SetFlags3(uint8_t flags) noexcept { m_flags3 = flags; }

    /// Attachment i (0..7); an empty one (identifier -1) while nothing was ever attached.
    const Attachment& GetAttachment(int32_t i) const noexcept;
    /// Puts an object into attachment i under identifier; with owned set the parameter destroys it.
    /// A previous owned object there is destroyed first. The first call makes the eight places
    /// (few parameters ever carry an attachment); when that fails an owned object is destroyed and
    /// the failure thrown.
    void SetAttachment(int32_t i, int32_t identifier, YAttachment* object, bool owned);

    int16_t GetEditorWord() const noexcept { return m_editorWord; }
    void SetEditorWord(int16_t word) noexcept { m_editorWord = word; }
    uint8_t GetEditorByte() const noexcept { return m_editorByte; }
    int32_t GetEditorNumber() const noexcept { return m_editorNumber; }
    YColor GetEditorColor() const noexcept { return m_editorColor; }
    void SetEditorColor(YColor color) noexcept { m_editorColor = color; }

    /// The bound editor control (not owned), or null.
    YBoundControl* GetControl() const noexcept { return m_control; }
    void SetControl(YBoundControl* control) noexcept { m_control = control; }

protected:
    uint8_t m_flags2 = kConstructionFlags2;
    uint8_t m_flags3 = 0;
    YCompactString m_name;
    YCompactString m_shortName;
    /// The eight places, made by the first `SetAttachment`; null before.
    std::unique_ptr<Attachment[]> m_attachments;
    int16_t m_editorWord = 0;
    uint8_t m_editorByte = 1;
    int32_t m_editorNumber = 100;
    YColor m_editorColor = YColor::FromRGBA(128, 128, 128, 0);
    YBoundControl* m_control = nullptr;
};
