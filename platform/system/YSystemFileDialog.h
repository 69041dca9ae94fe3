#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// What a program asks of the system's open or save dialog: the owner window (null for none), the
/// title, the filter (pairs of a name and a pattern list, each ended by a zero unit, the list
/// ended by one more), the dialog's flags and whether it saves.
struct YSystemFileRequest
{
    /// Flags of the request, with the system's values.
    static constexpr uint32_t kOverwritePrompt = 0x00000002;
    static constexpr uint32_t kPathMustExist = 0x00000800;
    static constexpr uint32_t kFileMustExist = 0x00001000;
    static constexpr uint32_t kCreatePrompt = 0x00002000;
    /// Units of the result buffer, the terminating zero included.
    static constexpr size_t kResultLength = 260;

    const void* owner = nullptr;
    bool save = false;
    std::u16string title;
    std::u16string filter;
    uint32_t flags = 0;
};

/// The system's open and save dialogs, met by a recorder: no window opens. Each request is logged
/// (standard error) and handed to the answerer that tests and scripted sessions set, whose answer
/// is the chosen path; without one the dialog is cancelled. An answer that does not fit the
/// result buffer is refused as the system refuses it. GUI thread.
class YSystemFileDialog
{
public:
    /// Receives each request and returns the path the user chose, empty for a cancel.
    using Answerer = std::function<std::u16string(const YSystemFileRequest& request)>;

    /// Runs the dialog: the chosen path, empty when it was cancelled.
    static std::u16string Run(const YSystemFileRequest& request);
    /// Installs the answerer (an empty one cancels every dialog) and returns the one it replaces.
    static Answerer SetAnswerer(Answerer answerer);
};
