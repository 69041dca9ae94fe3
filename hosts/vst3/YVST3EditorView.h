#pragma once

#include "platform/vst3/YVst3Abi.h"

#include <atomic>
#include <cstdint>

class YAudioPluginVST3Adapter;

/// The VST3 editor view (`createView("editor")`): it opens the plug-in's editor window inside the
/// host's window (on Linux an X11 window id, "X11EmbedWindowID"), reports and negotiates its size
/// with the host's frame, passes the host's keys to it, tells the host which parameter lies under
/// a point and follows the host's content scale. The window is the plug-in's; a view never owns
/// it. While a window sits in a host's X window, the frame's run loop drives its events: the view
/// watches the display connection's descriptor and runs a timer there from `attached` until
/// `removed`. Reference counted; one reference, the host's, from `createView`. Host GUI thread.
class YVST3EditorView final : public YVst3::IPlugView,
                        public YVst3::IParameterFinder,
                        public YVst3::IPlugViewContentScaleSupport,
                        public YVst3::IEventHandler,
                        public YVst3::ITimerHandler
{
public:
    explicit YVST3EditorView(YAudioPluginVST3Adapter* adapter) noexcept : m_adapter(adapter) {}

    /// The adapter went first: the view touches nothing from now on.
    void ForgetAdapter() noexcept { m_adapter = nullptr; }

    // FUnknown.
    YVst3::tresult queryInterface(const YVst3::TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // IPlugView.
    YVst3::tresult isPlatformTypeSupported(const char* type) override;
    YVst3::tresult attached(void* parent, const char* type) override;
    YVst3::tresult removed() override;
    YVst3::tresult onWheel(float distance) override;
    YVst3::tresult onKeyDown(char16_t key, int16_t keyCode, int16_t modifiers) override;
    YVst3::tresult onKeyUp(char16_t key, int16_t keyCode, int16_t modifiers) override;
    YVst3::tresult getSize(YVst3::ViewRect* size) override;
    YVst3::tresult onSize(YVst3::ViewRect* newSize) override;
    YVst3::tresult onFocus(YVst3::TBool state) override;
    YVst3::tresult setFrame(YVst3::IPlugFrame* frame) override;
    YVst3::tresult canResize() override;
    YVst3::tresult checkSizeConstraint(YVst3::ViewRect* rect) override;

    // IParameterFinder.
    YVst3::tresult findParameter(int32_t xPos, int32_t yPos, YVst3::ParamID& resultTag) override;

    // IPlugViewContentScaleSupport.
    YVst3::tresult setContentScaleFactor(float factor) override;

    // IEventHandler and ITimerHandler: the frame's run loop while the window is embedded.
    void onFDIsSet(int fd) override;
    void onTimer() override;

    /// How often the run loop's timer dispatches the window's events (besides the descriptor).
    static constexpr uint64_t kEventPeriod = 16;

private:
    /// Clears the adapter's current view when it is this one.
    ~YVST3EditorView();
    /// Registers the event handler and timer with the frame's run loop when the window is a
    /// native one; unregisters both.
    void WatchEvents();
    void StopWatchingEvents() noexcept;

    std::atomic<uint32_t> m_refCount{1};
    YAudioPluginVST3Adapter* m_adapter;
    /// The frame's run loop while it drives the window's events (its own reference).
    YVst3::IRunLoop* m_runLoop = nullptr;
};
