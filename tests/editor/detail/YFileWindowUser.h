#pragma once

#include "editor/files/YFileDialog.h"
#include "editor/files/YFileSelector.h"
#include "gui/standard/YButton.h"
#include "tests/gui/detail/YHeadlessDesktop.h"

#include <gtest/gtest.h>

/// What a user does in the file window: walks to a folder and picks a file in its list.
inline void PickFile(YFileDialog& d, const char* folder, const char* name)
{
    d.GetSelector().GetTree().SelectFullPath(YString(folder), true);
    YHeadlessDesktop::Pump();
    YHeadlessDesktop::Pump();
    ASSERT_TRUE(d.GetSelector().GetList().SelectFileName(YString(name), true)) << name;
    YControlEventArgs args;
    d.GetSelector().OnSelectionChanged().ExecuteImmediately(args);
}

/// Presses Ok or Cancel, which closes the window with the button's result.
inline void PressFileWindowButton(YFileDialog& d, bool ok)
{
    YButton& button = ok ? d.GetOkButton() : d.GetCancelButton();
    YControlEventArgs click;
    click.control = &button;
    button.GetClickEvent().ExecuteImmediately(click);
    button.GetRoot()->CloseWithResult(button.modalValue);
}
