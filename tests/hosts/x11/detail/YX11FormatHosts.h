#pragma once

#include "graphics/raster/YSize.h"
#include "gui/windows/YGPUSettings.h"
#include "platform/vst2/YVst2Abi.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3FrameAndLoop.h"
#include "tests/hosts/detail/YVst3TestHost.h"
#include "tests/hosts/editor/YProductEditorTestBench.h"
#include "tests/hosts/x11/detail/YX11TestHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <string>
#include <vector>

// The built VST3 bundle and VST2 library in a host of our own, loaded through their exported
// entry points, their editors embedded in an X window as Linux hosts embed them.

namespace YX11FormatHosts
{

using namespace YVst3;
using Clock = std::chrono::steady_clock;

/// The product's "Squash" knob: its middle on the design image (1600 x 640).
constexpr int32_t kSquashX = 1020, kSquashY = 310;

/// The host's frame of a VST3 view: it records the view's size requests and answers them with
/// onSize inside the call, and its run loop watches descriptors and runs timers, as the loop of
/// a Linux host's GUI thread does.
class YX11HostFrame : public YVst3FrameAndLoop
{
public:
    tresult resizeView(IPlugView* view, ViewRect* size) override
    {
        resizes.push_back(*size);
        return view->onSize(size);
    }
    tresult registerEventHandler(IEventHandler* handler, int fd) override
    {
        if (handler == nullptr || fd < 0)
            return kInvalidArgument;
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult unregisterEventHandler(IEventHandler* handler) override
    {
        std::erase_if(handlers, [&](const Handler& h) { return h.handler == handler; });
        return kResultOk;
    }
    tresult registerTimer(ITimerHandler* handler, uint64_t milliseconds) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        timers.push_back({handler, std::chrono::milliseconds(std::max<uint64_t>(milliseconds, 1)), Clock::now()});
        return kResultOk;
    }
    tresult unregisterTimer(ITimerHandler* handler) override
    {
        std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; });
        return kResultOk;
    }

    /// One turn of the loop: the handlers of readable descriptors, then the timers that are due.
    /// A handler may unregister itself or another one: each call looks the lists up afresh.
    void Turn()
    {
        std::vector<pollfd> fds;
        for (const Handler& h : handlers)
            fds.push_back({h.fd, POLLIN, 0});
        if (!fds.empty() && poll(fds.data(), fds.size(), 0) > 0)
            for (const pollfd& p : fds)
                if ((p.revents & POLLIN) != 0)
                    for (const Handler& h : handlers)
                        if (h.fd == p.fd)
                        {
                            ++descriptorCalls;
                            h.handler->onFDIsSet(p.fd);
                            break;
                        }
        const auto now = Clock::now();
        for (std::size_t i = 0; i < timers.size(); ++i)
            if (now - timers[i].last >= timers[i].period)
            {
                timers[i].last = now;
                timers[i].handler->onTimer();
            }
    }

    struct Handler
    {
        IEventHandler* handler;
        int fd;
    };
    struct Timer
    {
        ITimerHandler* handler;
        std::chrono::milliseconds period;
        Clock::time_point last;
    };
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    std::vector<ViewRect> resizes;
    int32_t descriptorCalls = 0;
};

/// The part of a host that one plug-in format needs to embed the editor: open it in a window,
/// turn the host's loop, resize it, close it, and what the plug-in sent back.
class YFormatHost
{
public:
    virtual ~YFormatHost() = default;
    virtual const char* Name() const = 0;
    /// Whether the library loaded and made an instance.
    virtual bool Loaded() const = 0;
    /// Opens the editor in the X window; the size the plug-in reported for it before.
    virtual YSize Open(Window parent) = 0;
    virtual void Close() = 0;
    virtual void Turn() = 0;
    /// The host resizes the editor's window (child) to width x height as its format does it.
    virtual void HostResize(Window child, int32_t width, int32_t height) = 0;
    /// The editor's size as the plug-in reports it now (VST2's rectangle, VST3's view size).
    virtual YSize ReportedSize() = 0;
    /// The editor's size requests so far.
    virtual int32_t SizeRequests() const = 0;
    /// The size the editor asked for last (VST2's audioMasterSizeWindow, VST3's resizeView); 0 x 0
    /// before the first.
    virtual YSize LastSizeRequest() const = 0;
    /// The gesture calls of a parameter so far, in order: "begin", "perform" and "end".
    virtual std::vector<std::string> Edits(int32_t parameter) const = 0;
    /// The plug-in's state as its host saves it.
    virtual std::string State() = 0;
    /// Checks that the host's loop took the window's input the way its format hands it over.
    virtual void ExpectInputThroughTheLoop() const {}
};

class YVst3FormatHost final : public YFormatHost
{
public:
    YVst3FormatHost() : host(BRV_VST3_LIBRARY) {}
    const char* Name() const override { return "VST3"; }
    bool Loaded() const override { return host.controller != nullptr; }
    YSize Open(Window parent) override
    {
        if (host.controller->setComponentHandler(&handler) != kResultOk)
            ADD_FAILURE() << "the handler was refused";
        view = host.controller->createView("editor");
        if (view == nullptr)
            return {};
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        ViewRect size{};
        EXPECT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(view->setFrame(&frame), kResultOk);
        void* const window = reinterpret_cast<void*>(static_cast<uintptr_t>(parent));
        EXPECT_EQ(view->attached(window, kPlatformTypeX11EmbedWindowID), kResultOk);
        return {size.right - size.left, size.bottom - size.top};
    }
    void Close() override
    {
        if (view == nullptr)
            return;
        view->removed();
        // Nothing of the view may stay in the loop once removed has returned.
        EXPECT_TRUE(frame.handlers.empty()) << "an event handler is still registered";
        EXPECT_TRUE(frame.timers.empty()) << "a timer is still registered";
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
    }
    void Turn() override { frame.Turn(); }
    void ExpectInputThroughTheLoop() const override
    {
        EXPECT_GT(frame.descriptorCalls, 0) << "the connection's descriptor woke the view";
    }
    void HostResize(Window, int32_t width, int32_t height) override
    {
        ViewRect size{0, 0, width, height};
        view->onSize(&size);
    }
    YSize ReportedSize() override
    {
        ViewRect size{};
        EXPECT_EQ(view->getSize(&size), kResultOk);
        return {size.right - size.left, size.bottom - size.top};
    }
    int32_t SizeRequests() const override { return static_cast<int32_t>(frame.resizes.size()); }
    YSize LastSizeRequest() const override
    {
        if (frame.resizes.empty())
            return {};
        const ViewRect& r = frame.resizes.back();
        return {r.right - r.left, r.bottom - r.top};
    }
    std::vector<std::string> Edits(int32_t parameter) const override
    {
        std::vector<std::string> out;
        for (const auto& call : handler.Calls())
            if (call.what != "restart" && call.id == static_cast<ParamID>(parameter))
                out.push_back(call.what);
        return out;
    }
    std::string State() override
    {
        YVst3Host::Stream stream;
        EXPECT_EQ(host.component->getState(&stream), kResultOk);
        return {stream.data.begin(), stream.data.end()};
    }

    // The host's objects outlive the instance, which lets go of them when it terminates.
    YVst3Host::Handler handler;
    YX11HostFrame frame;
    YVst3TestHost host;
    IPlugView* view = nullptr;
};

class YVst2FormatHost final : public YFormatHost
{
public:
    YVst2FormatHost() : host(BRV_VST2_LIBRARY) { host.sizeWindowAnswer = 1; }
    const char* Name() const override { return "VST2"; }
    bool Loaded() const override { return host.effect != nullptr; }
    YSize Open(Window parent) override
    {
        const YSize size = ReportedSize();
        EXPECT_EQ(host.Dispatch(YVst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
        open = true;
        return size;
    }
    YSize ReportedSize() override
    {
        YVst2::ERect* rect = nullptr;
        EXPECT_EQ(host.Dispatch(YVst2::effEditGetRect, 0, 0, &rect), 1);
        return rect != nullptr ? YSize{rect->right - rect->left, rect->bottom - rect->top} : YSize{};
    }
    void Close() override
    {
        if (open)
            host.Dispatch(YVst2::effEditClose);
        open = false;
    }
    void Turn() override
    {
        if (open)
            host.Dispatch(YVst2::effEditIdle);
    }
    void HostResize(Window child, int32_t width, int32_t height) override
    {
        // VST2 has no call for it: the host resizes the editor's window itself.
        XResizeWindow(display, child, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display, False);
    }
    int32_t SizeRequests() const override
    {
        return static_cast<int32_t>(host.CallsOf(YVst2::audioMasterSizeWindow).size());
    }
    YSize LastSizeRequest() const override
    {
        const auto calls = host.CallsOf(YVst2::audioMasterSizeWindow);
        return calls.empty() ? YSize{} : YSize{calls.back().index, static_cast<int32_t>(calls.back().value)};
    }
    std::vector<std::string> Edits(int32_t parameter) const override
    {
        std::vector<std::string> out;
        for (const auto& call : host.Calls())
            if (call.index == parameter)
            {
                if (call.opcode == YVst2::audioMasterBeginEdit)
                    out.push_back("begin");
                else if (call.opcode == YVst2::audioMasterAutomate)
                    out.push_back("perform");
                else if (call.opcode == YVst2::audioMasterEndEdit)
                    out.push_back("end");
            }
        return out;
    }
    std::string State() override
    {
        void* data = nullptr;
        const intptr_t size = host.Dispatch(YVst2::effGetChunk, 0, 0, &data);
        return size > 0 && data != nullptr ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                                           : std::string();
    }

    YVst2TestHost host;
    Display* display = nullptr;
    bool open = false;
};

/// A test of the built libraries under an X server: the X11 test host's window, the format
/// under test (the test's parameter, "VST3" or "VST2") loaded, drawing in software as the user's
/// setting asks, and the host's loop.
class YX11LibraryBench : public YProductEditorTestBench, public testing::WithParamInterface<const char*>
{
public:
    /// The bench with the host's window at (x, y), width x height; the library loaded unless a
    /// test loads it itself (`Load`) once the screen is as it asks.
    void SetUpBench(int32_t x, int32_t y, int32_t width, int32_t height, bool load = true)
    {
        YProductEditorTestBench::SetUp();
        BRV_X11_DISPLAY_OR_SKIP(x11);
        // The user's setting of software drawing, which the loaded library reads from the
        // user's data folder: its pixels are then the headless software drawer's.
        YGPUSettings software;
        software.enable = 0;
        software.Save();
        x11.OpenWindow(x, y, width, height);
        if (load)
            Load();
    }
    void TearDown() override
    {
        if (format != nullptr)
            format->Close();
        format.reset();
        if (x11.HasDisplay())
        {
            x11.SetXftDpi(0);
            x11.SetMonitors(kMonitorPrefix, {});
        }
        YProductEditorTestBench::TearDown();
    }

    /// Loads the library of the format under test and makes its instance.
    void Load()
    {
        if (std::string(GetParam()) == "VST3")
            format = std::make_unique<YVst3FormatHost>();
        else
        {
            auto vst2 = std::make_unique<YVst2FormatHost>();
            vst2->display = x11.GetDisplay();
            format = std::move(vst2);
        }
        ASSERT_TRUE(format->Loaded());
    }
    YFormatHost& Plugin() { return *format; }
    /// The server's monitors become these (`YX11TestHost::SetMonitors`); the bench takes them
    /// away again.
    void SetMonitors(const std::vector<YX11TestHost::Monitor>& monitors) { x11.SetMonitors(kMonitorPrefix, monitors); }

    /// Host loop turns for a while: whatever was still to come has come.
    void Settle(int32_t milliseconds = 150)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end)
        {
            XSync(x11.GetDisplay(), False);
            Plugin().Turn();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    /// Opens the editor in the host's window and lets it paint; its X window (the size the
    /// plug-in reported before is `opened`).
    ::Window OpenEditor()
    {
        opened = Plugin().Open(x11.window);
        Settle();
        const std::vector<::Window> children = x11.Children();
        return children.size() == 1 ? children[0] : 0;
    }

    static constexpr const char* kMonitorPrefix = "BRV-BENCH-";

    YX11TestHost x11;
    std::unique_ptr<YFormatHost> format;
    YSize opened{};
};

} // namespace YX11FormatHosts
