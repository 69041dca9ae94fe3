#pragma once

#include "plugin/services/YPluginDialogs.h"

/// The plug-in's dialogs as the GUI's windows: message dialogs, the read-only text dialog and
/// the popup menu, each over the control it belongs to. `YWindowsModule::Install` installs the
/// process's one. GUI thread.
class YGuiPluginDialogs : public YPluginDialogs
{
public:
    bool ShowMessageWithButtons(YBoundControl* owner, const YString& message, const YString& title, bool buttons,
                                const YPluginDialogButton& first, const YPluginDialogButton& second) override;
    void ShowInformation(YBoundControl* owner, const YString& message, const YString& title) override;
    void ShowMultiLineText(YBoundControl* owner, const YString& title, const YString& text) override;
    int64_t RunMenu(YBoundControl* owner, const YArray<YPluginMenuRow>& rows) override;

    /// The process's instance.
    static YGuiPluginDialogs& Instance();
};
