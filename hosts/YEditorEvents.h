#pragma once

#include <cstdint>

class YPluginEditor;

/// A turn of the host's GUI run loop for an open editor (a VST3 host's event handler and timer,
/// a VST2 host's idle call): the window system's pending messages, with the events of the
/// editor's native window among them, are dispatched. Nothing without a window. GUI thread;
/// never throws.
void DispatchEditorEvents(YPluginEditor* window) noexcept;

/// Whether the editor's system window already has the size: a size change the window reports
/// then came from the host resizing that window, and asking the host for it again would echo.
/// False without a system window. GUI thread; never throws.
bool HasSystemWindowSize(YPluginEditor* window, int32_t width, int32_t height) noexcept;
