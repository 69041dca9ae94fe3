#pragma once

#include "foundation/text/YString.h"
#include "gui/standard/YListItem.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>

class YMenu;
class YMenuItem;

/// The argument of a menu row's event: the row that was chosen.
struct YMenuItemEventArgs : YEventArgs
{
    YMenuItem* item = nullptr;
};

/// One row of a popup menu: an optional standard icon in a column as wide as the largest one, the
/// name in bold and a dimmer description below it, laid out by the styled-text engine; the value
/// the menu reports when the row is chosen, and optionally a submenu that the row opens instead.
/// A disabled row cannot be chosen. GUI thread.
class YMenuItem : public YEventListener, public YPlainListItem
{
public:
    /// A row; icon -1 shows none, else a standard icon number.
    YMenuItem(const YString& name, const YString& description, int32_t icon, uint64_t value);
    /// A row showing a caption of the caller's (taken over) with the value.
    YMenuItem(YSharedCaption caption, uint64_t value);
    ~YMenuItem() override;
    YMenuItem(const YMenuItem&) = delete;
    YMenuItem& operator=(const YMenuItem&) = delete;

    /// The styled-text markup of a row: the name escaped, the description as markup.
    static YString BuildCaptionMarkup(const YString& name, const YString& description, int32_t icon);
    /// A disabled row showing a horizontal line.
    static YMenuItem* MakeSeparator();

    const YString& GetName() const noexcept { return m_name; }
    const YString& GetDescription() const noexcept { return m_description; }
    /// The standard icon number, -1 for none.
    int32_t GetIcon() const noexcept { return m_icon; }
    /// The menu's result when the row is chosen.
    uint64_t GetValue() const noexcept { return m_value; }
    /// Whether the row is a separator line.
    bool IsSeparator() const noexcept { return m_separator; }

    /// The submenu the row opens, or null; owned: deleted with the row.
    YMenu* GetSubmenu() const noexcept { return m_submenu; }
    void SetSubmenu(YMenu* submenu, bool owned);
    /// Posted with the row when it is chosen.
    YEvent<YMenuItemEventArgs>& Chosen() noexcept { return m_chosen; }

private:
    YString m_name;
    YString m_description;
    int32_t m_icon;
    uint64_t m_value;
    bool m_separator = false;
    YMenu* m_submenu = nullptr;
    bool m_ownsSubmenu = false;
    YEvent<YMenuItemEventArgs> m_chosen;
};
