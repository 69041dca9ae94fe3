#pragma once

#include "plugin/editor/YPluginEditor.h"
#include "tests/support/YRecordingControl.h"

/// The plug-in's editor window in the tests: a recording control that also keeps the size, the
/// size lock and the minimum size the plug-in core gives it, with its style scale and the
/// headless screen's work area.
class YRecordingEditor : public YRecordingControlOf<YPluginEditor>
{
public:
    using YRecordingControlOf<YPluginEditor>::YRecordingControlOf;

    double GetStyleScale() const noexcept override { return styleScale; }
    int32_t GetMinimumWidth() const noexcept override { return minimumWidth; }
    int32_t GetMinimumHeight() const noexcept override { return minimumHeight; }
    void SetSize(int32_t w, int32_t h) override
    {
        width = w;
        height = h;
    }
    void SetSizeLocked(bool locked) noexcept override { sizeLocked = locked; }
    YScreenRect GetWorkArea() const noexcept override { return workArea; }
    void InitializeEditor(bool fit) override { fitToScreen = fit; }
    void CreateNativeWindow(int32_t) override { nativeWindow = true; }
    bool HasNativeWindow() const noexcept override { return nativeWindow; }
    void SetNativeParent(YGdi::HWND parent) override { nativeParent = parent; }
    void ShowNativeWindow() override {}
    void CloseNativeWindow() override
    {
        nativeParent = nullptr;
        nativeWindow = false;
    }

    bool sizeLocked = false;
    bool fitToScreen = false;
    bool nativeWindow = false;
    YGdi::HWND nativeParent = nullptr;
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
    double styleScale = 1.0;
    /// The headless screen's one monitor: 1920 by 1080 pixels.
    YScreenRect workArea{0, 0, 1919, 1079};
};
