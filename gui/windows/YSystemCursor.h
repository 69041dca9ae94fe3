#pragma once

#include "gui/controls/YAttachmentTable.h"
#include "platform/windows/YHeadlessWindows.h"

/// The holder of a native cursor built from a style cursor image, attached to the image under
/// "W3CD" (owned); destroying it destroys the cursor.
class YSystemCursor : public YAttachedObject
{
public:
    /// The tag in the cursor image's table: 'W', '3', 'C', 'D'.
    static constexpr int32_t kTag = 0x44433357;

    explicit YSystemCursor(YHeadlessWindows::HCURSOR cursor) noexcept : m_cursor(cursor) {}
    ~YSystemCursor() override { YHeadlessWindows::DestroyCursor(m_cursor); }
    YSystemCursor(const YSystemCursor&) = delete;
    YSystemCursor& operator=(const YSystemCursor&) = delete;

    YHeadlessWindows::HCURSOR GetHandle() const noexcept { return m_cursor; }

private:
    YHeadlessWindows::HCURSOR m_cursor;
};
