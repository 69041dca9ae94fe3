#pragma once

#include "foundation/containers/YPointerArray.h"

class YCheckBox;

/// Check boxes of which exactly one is checked: a change of any member's state makes that member
/// the checked one and unchecks the others. The group owns none of its members; its owner clears
/// it together with or after the check boxes.
class YRadioGroup
{
public:
    YRadioGroup() noexcept = default;
    YRadioGroup(const YRadioGroup&) = delete;
    YRadioGroup& operator=(const YRadioGroup&) = delete;

    /// Appends a member. When the group has a selected member already the new one is unchecked
    /// silently (no repaint); otherwise a checked new member becomes the selected one.
    void Add(YCheckBox& member);
    /// Forgets the members (the selected one stays noted).
    void Clear() noexcept;
    int32_t GetCount() const noexcept { return m_members.Count(); }
    YCheckBox* GetMember(int32_t index) const noexcept { return m_members[index]; }
    YCheckBox* GetSelected() const noexcept { return m_selected; }

    /// The group rule: changed becomes checked, every other member unchecked (repainted when it
    /// changes); changed becomes the selected member.
    void Select(YCheckBox& changed);

private:
    YPointerArray<YCheckBox> m_members;
    YCheckBox* m_selected = nullptr;
};
