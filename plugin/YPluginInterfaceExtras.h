#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// What a module list entry shows of a plug-in: the text and the caption flags the list's caption
/// takes.
struct YStatusCaption
{
    YString text;
    uint32_t flags = 0;
};

/// The interface through which module lists show a plug-in: its status caption, a bypass toggle
/// and a few marks and counts, all with neutral defaults.
class YPluginInterfaceExtras
{
public:
    /// Caption flag: the caption belongs to a module list entry.
    static constexpr uint32_t kListCaption = 0x10;
    /// Caption flag: draw the caption in its second style (the plug-in is bypassed).
    static constexpr uint32_t kSecondStyle = 0x20;

    virtual ~YPluginInterfaceExtras() = default;

    /// Writes the list's type mark "$" into out and returns it.
    virtual YString& GetTypeMark(YString& out)
    {
        out = YString::FromLiteral("$");
        return out;
    }
    virtual bool IsListed() { return true; }
    virtual void OnListed() {}
    virtual int32_t GetIconIndex() { return 0; }
    virtual void OnSelected() {}
    virtual bool CanBypass() { return true; }
    virtual void OnListChanged() {}
    virtual int32_t GetSortKey() { return 0; }
    virtual void OnRemoved() {}
    virtual int32_t GetColorIndex() { return 0; }
    /// The entry's caption: the plug-in's name, in the second style while it is bypassed.
    virtual YStatusCaption GetStatusCaption() = 0;
    virtual int32_t GetStatusFlags() { return 0; }
    virtual int32_t GetStatusLevel() { return 0; }
    virtual int32_t GetStatusValue() { return 0; }
    virtual YString GetStatusTooltip() { return YString(); }
    virtual int32_t GetMenuCount() { return 0; }
    virtual int32_t GetMenuFlags() { return 0; }
    /// Turns the bypass the other way; true.
    virtual bool ToggleBypass() = 0;
    virtual int32_t GetSoloState() { return 0; }
    virtual int32_t GetMuteState() { return 0; }
};
