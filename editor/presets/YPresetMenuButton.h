#pragma once

#include "gui/controls/YControlEventArgs.h"
#include "gui/standard/YToolbarButton.h"
#include "runtime/events/YEvent.h"

class YPresetBar;

/// The "Presets" button of a preset bar: a tool-bar button that keeps the bar it belongs to and,
/// as it goes, runs its closing event at once (with an empty argument), so that whatever still
/// refers to the button lets go of it first. GUI thread.
class YPresetMenuButton : public YToolbarButton
{
public:
    YPresetMenuButton(const YString& name, const YSharedCaption& caption, YPresetBar* bar);
    ~YPresetMenuButton() override;

    /// The bar that made the button (not owned), or null.
    YPresetBar* bar;
    YEvent<YControlEventArgs> closingEvent;
};
