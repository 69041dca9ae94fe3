/*
 * Keeps the given bar and, in the destructor body, raises closingEvent while the members and the
 * tool-bar base still exist.
 */
#include "editor/presets/YPresetMenuButton.h"

#include "foundation/core/YCatchAll.h"

YPresetMenuButton::YPresetMenuButton(const YString& buttonName, const YSharedCaption& buttonCaption, YPresetBar* owner)
    : YToolbarButton(buttonName, buttonCaption), bar(owner)
{
}

YPresetMenuButton::~YPresetMenuButton()
{
    YCatchAll::Run("YPresetMenuButton::~YPresetMenuButton", [&] {
        YControlEventArgs args;
        closingEvent.ExecuteImmediately(args);
    });
}
