#pragma once

#include "foundation/text/YStringArray.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEventArgs.h"
#include "runtime/events/YEvent.h"

#include <utility>

/// The argument of the dropped-files event: the control and the files dropped on it.
struct YDroppedFilesArgs : YControlEventArgs
{
    const YStringArray* files = nullptr;
};

/// A control that takes files dropped on it: Base (a `YControl`) with a dropped-files event. Made,
/// it marks itself and every ancestor up to its window as accepting files, so the window system
/// lets drops through to it. GUI thread.
template <typename Base> class YControlAcceptFilesT : public Base
{
public:
    /// Base made with the arguments given.
    template <typename... Args> explicit YControlAcceptFilesT(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        for (YControl* control = this; control != nullptr; control = control->GetParent())
        {
            control->SetFlag(YControlFlag::AcceptsFiles, true);
            if (control->IsRoot())
                break;
        }
    }

    /// False for an empty list or a control not enabled in its tree; otherwise the dropped-files
    /// event runs at once with the control and the files, and the result is whether a handler
    /// took them (returned normally).
    bool AcceptFiles(const YStringArray& files) override
    {
        if (files.Count() == 0 || !this->IsEnabledInTree())
            return false;
        YDroppedFilesArgs args;
        args.control = this;
        args.files = &files;
        return droppedFiles.ExecuteImmediately(args);
    }

    /// Fired with the control and the dropped files.
    YEvent<YDroppedFilesArgs> droppedFiles;
};
