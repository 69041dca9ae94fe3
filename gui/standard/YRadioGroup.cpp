/*
 * Keeps check boxes exclusive by writing their states directly; m_selected, noted by Add and
 * Select, decides whether a new member may stay checked.
 */
#include "gui/standard/YRadioGroup.h"

#include "gui/standard/YCheckBox.h"

void YRadioGroup::Clear() noexcept
{
    m_members.Clear(true, false);
}

void YRadioGroup::Add(YCheckBox& member)
{
    m_members.Add(&member);
    member.m_radioGroup = this;
    if (m_selected != nullptr)
        member.WriteState(0);
    else if (member.GetCheckState() != 0)
        m_selected = &member;
}

void YRadioGroup::Select(YCheckBox& changed)
{
    for (YCheckBox* member : m_members)
    {
        const int32_t want = member == &changed ? 1 : 0;
        if (member->GetCheckState() != want)
        {
            // Members already in the wanted state are skipped, which spares them a repaint.
            member->WriteState(want);
            member->Invalidate();
        }
    }
    m_selected = &changed;
}
