#pragma once

#include <cstdint>

/// The one-bit properties of a control, in storage order. The attribute that sets a flag from a
/// GUI description, when there is one, is named in its comment.
enum class YControlFlag : uint8_t
{
    WindowHost,          ///< the module's window host, not part of a window
    Enabled,             ///< "enabled": the control takes input
    Showable,            ///< the control may be made visible
    Visible,             ///< "visible": the control is shown
    Arranged,            ///< set by arranging
    Realized,            ///< root: the window was realized and is live
    Realizing,           ///< guard of realization against re-entry
    HasSystemWindow,     ///< root: the window system holds a native window for it
    InRepaintQueue,      ///< the control waits in the GUI timer's repaint queue
    TabStop,             ///< "tabstop": takes part in keyboard focus moves
    OpenedWindow,        ///< root: opened as a window of its own
    PopupWindow,         ///< root: a popup of another window
    WindowActive,        ///< root: the window is the active window
    CloseOnEscape,       ///< "closeonescape": Escape asks the window to close
    Collapsable,         ///< "collapsable": the frame offers a collapse button
    CollapseResetsWindowSize,
    CollapseGrewWidth,
    CollapseGrewHeight,
    PlacedByParent,      ///< "clientlayout": the parent or one of its layouts places the control
    LayoutIgnored,       ///< side and stack layouts neither measure nor place it
    LayoutSaveRatioX,    ///< "layoutsaveratiox"
    LayoutSaveRatioY,    ///< "layoutsaveratioy"
    Kept,                ///< survives DestroyChildren from a start index
    StyleAttached,       ///< set by arranging, cleared by a style refresh
    AutoDetectMinimalWidth,  ///< "autodetectminimalsize" sets both
    AutoDetectMinimalHeight,
    MinimalSizeIntoLayoutRatio,
    KeepMinimalSize,
    MinimalSizeValid,
    NoResizeModeClamp,
    WidthFollowsMinimal,
    HeightFollowsMinimal,
    AutoSize,
    IncludePositionedChildren,
    MeasureLayouts,
    PlacedWithoutOffset,
    OverlayControl,      ///< "overlaycontrol"
    Plastic,             ///< "plastic"
    PlasticAdaptSize,    ///< "plasticadaptsize"
    InnerPart,
    Passive,
    Transparent,
    InvertedColours,     ///< paint flag set by the style from the chosen state's inversion
    HoverFeedback,
    PressFeedback,
    TextShadow,
    UpperCaseAllowed,
    F1Help,
    UseParentHelp,       ///< "useparenthelp"
    HelpEntry,
    HelpWithChildren,
    ToolBarHelp,
    LeftPressed,
    MiddlePressed,
    RightPressed,
    PressEvent,
    InputInInactiveWindow,
    ConfirmClose,
    MouseInput,
    EnablingPasses,
    EnablingSkips,
    MouseInside,
    Dragging,
    NoCaptureOnPress,
    WindowInputWhenInactive,
    DirectClose,
    Embedded,
    Moving,
    Shown,
    ResizableX,
    ResizableY,
    AskResizeMode,
    DragAnywhere,
    OwnFrame,
    SizeGrip,
    MoveToScreenCenter,  ///< "movetoscreencenter"
    ClickActivates,
    CloseOnDeactivation,
    AcceptsFiles,
    AutoSaveState,       ///< "autosavestate"
    SaveWindowPos,       ///< "savewindowpos"
    SaveWindowSize,      ///< "savewindowsize"
    EnableSaveState,     ///< "enablesavestate"
    SaveSubControlState, ///< "savesubcontrolstate"
    StateLoaded,
    PositionRestored,
    FullRepaint,         ///< root: every paint request repaints the whole tree
    InvertedWorking,     ///< working copy of the inverted flag while the control paints
    PendingDirty,        ///< the pending rectangle was touched since the last dispatch
    PaintDirty,          ///< the control takes part in the current partial dispatch
    WindowDirty,         ///< root: something was invalidated since the last flush
    SaveStateOnConfirmation, ///< root: the state file is written only when the window closed with "ok"
    HelpRoot,            ///< the help walk starts here (a control torn out into a floating window)
    CaptionUpperCase,    ///< a window's frame title may be upper case (its upper-case flag while the title paints)
    PopupOpen,           ///< a popup the control opened for itself (a menu bar's entry menu) is open
    InitialSizePending,  ///< root: its size is to be found anew from its content, shrinking too, at the next realization
    HelpSection,         ///< the manual writes the control as a section whatever its kind
    WriteChildren,       ///< the manual walks the control's caption-bar buttons and children
    WriteAsChild,        ///< the manual writes the control with its parent; else it only asks it for its windows
    Count
};
