#pragma once

#include "foundation/containers/YOwnedArray.h"
#include "gui/controls/YControl.h"
#include "gui/menus/YMenuItem.h"

#include <cstdint>

/// The popup menu: a list of rows of which the user chooses one. A caller builds the menu, appends
/// rows (the menu owns them), runs it and reads the chosen row and value.
///
/// Headless here: running the menu asks `YModalResponder` for the index of the row the user
/// picks (-1 for Escape); without a responder the menu is cancelled, as no user is there to
/// choose. GUI thread only.
class YMenu : public YControl
{
public:
    /// Modal results of Run.
    static constexpr int32_t kChosen = 1;
    static constexpr int32_t kCancelled = 2;

    /// A menu popping up over parent's window (null: no owner), named id.
    YMenu(YControl* parent, const YString& id);
    ~YMenu() override;

    /// Appends a row made with new; the menu owns it from then on.
    void AddItem(YMenuItem* item);
    /// Deletes every row.
    void RemoveAllItems() noexcept
    {
        m_chosenItem = nullptr;
        m_items.Clear();
    }
    /// Appends a disabled separator row.
    void AddSeparator();
    /// Number of rows.
    int32_t GetItemCount() const noexcept { return m_items.Count(); }
    /// The row at index (0 <= index < count).
    YMenuItem& GetItem(int32_t index) const noexcept { return *m_items[index]; }
    /// The control the menu pops up over, or null.
    YControl* GetOwnerControl() const noexcept { return m_owner; }

    /// Runs the menu modally: kChosen when a row was chosen, kCancelled when the menu was
    /// cancelled. Picking a disabled row (a separator) keeps the menu open.
    int32_t Run();
    /// The row chosen by the last run, or null.
    YMenuItem* GetChosenItem() const noexcept { return m_chosenItem; }
    /// The value of the row chosen by the last run; -1 while nothing is chosen.
    int64_t GetChosenValue() const noexcept { return m_chosenValue; }

private:
    YControl* m_owner;
    YOwnedArray<YMenuItem> m_items;
    YMenuItem* m_chosenItem = nullptr;
    int64_t m_chosenValue = -1;
};
