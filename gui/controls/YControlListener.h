#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"

class YControl;

/// An element attached to a control (a tool-bar button of a window, for one): it knows its owner,
/// takes the owner's colorize colour unless its own was set, carries a help text and is told when
/// the owner is arranged.
class YControlListener
{
public:
    YControlListener() noexcept = default;
    YControlListener(const YControlListener&) = delete;
    YControlListener& operator=(const YControlListener&) = delete;
    virtual ~YControlListener() = default;

    /// Called after the owner was arranged; nothing in the base.
    virtual void OnOwnerArranged() {}

    YControl* owner = nullptr;
    YColor colour;
    /// The colour was set explicitly: the owner's colorize colour does not replace it.
    bool colourSet = false;
    YString help;
    /// The element's help flag: its help text is an entry of its owner's help.
    bool showsHelp = true;
};
