#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// One row of a popup menu: its name, a dimmer description below it, an optional standard icon,
/// and the value the menu reports when the row is chosen. A disabled row cannot be chosen.
class YMenuItem
{
public:
    /// A row; icon -1 shows none.
    YMenuItem(const YString& name, const YString& description, int32_t icon, uint64_t value);
    virtual ~YMenuItem() = default;
    YMenuItem(const YMenuItem&) = delete;
    YMenuItem& operator=(const YMenuItem&) = delete;

    const YString& GetName() const noexcept { return m_name; }
    const YString& GetDescription() const noexcept { return m_description; }
    /// The standard icon number, -1 for none.
    int32_t GetIcon() const noexcept { return m_icon; }
    /// The menu's result when the row is chosen.
    uint64_t GetValue() const noexcept { return m_value; }
    bool IsEnabled() const noexcept { return m_enabled; }
    void SetEnabled(bool enabled) noexcept { m_enabled = enabled; }
    /// The check state shown beside the row: 0 none, 1 checked.
    int8_t GetCheckState() const noexcept { return m_checkState; }
    void SetCheckState(int8_t state) noexcept { m_checkState = state; }
    /// Whether the row is a separator line.
    bool IsSeparator() const noexcept { return m_separator; }

    /// A disabled separator row.
    static YMenuItem* MakeSeparator();

private:
    YString m_name;
    YString m_description;
    int32_t m_icon;
    uint64_t m_value;
    bool m_enabled = true;
    bool m_separator = false;
    int8_t m_checkState = 0;
};
