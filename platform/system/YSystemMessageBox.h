#pragma once

#include <string>
#include <string_view>

/// The system's modal message box, met by a recorder: no window opens. Each shown text is logged
/// (standard error, UTF-8) and handed to the receiver that tests set; the box is closed at once.
class YSystemMessageBox
{
public:
    /// Receives the text of each box shown (UTF-16 units).
    using Receiver = void (*)(std::u16string_view text);

    /// Shows the text with the system's default caption and the warning icon and returns when the
    /// box is closed. Never throws.
    static void ShowWarning(std::u16string_view text) noexcept;

    /// Sets the receiver; nullptr restores logging to standard error.
    static void SetReceiver(Receiver receiver) noexcept;
};
