#include "tests/hosts/detail/YVst3FrameAndLoop.h"
#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>

// An X server that goes away while the editor is embedded in one of its windows (a remote
// display dropped, a display restarted) ends neither the host nor its audio: the editor stops
// drawing, the host's loop stops watching the dead connection, the blocks go on as those of an
// instance without an editor, and opening the editor again answers that it cannot.

namespace
{

using namespace YVst3;
using Clock = std::chrono::steady_clock;

/// An X server of the test's own, on a free display, that the test can stop.
class YOwnXServer
{
public:
    YOwnXServer()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(fds[0]);
            // The server keeps none of the test's output open.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number and a newline once it accepts connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && ::poll(&ready, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            name = ":" + number;
    }
    ~YOwnXServer() { Stop(); }
    YOwnXServer(const YOwnXServer&) = delete;
    YOwnXServer& operator=(const YOwnXServer&) = delete;

    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    std::string name; // empty when the server did not start

private:
    pid_t m_pid = -1;
};

/// The host's frame of the view: size requests answered inside the call, and a run loop that
/// watches descriptors and runs timers as a Linux host's GUI thread does.
class YLoopFrame : public YVst3FrameAndLoop
{
public:
    tresult resizeView(IPlugView* view, ViewRect* size) override { return view->onSize(size); }
    tresult registerEventHandler(IEventHandler* handler, int fd) override
    {
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult unregisterEventHandler(IEventHandler* handler) override
    {
        std::erase_if(handlers, [&](const Handler& h) { return h.handler == handler; });
        return kResultOk;
    }
    tresult registerTimer(ITimerHandler* handler, uint64_t) override
    {
        timers.push_back(handler);
        return kResultOk;
    }
    tresult unregisterTimer(ITimerHandler* handler) override
    {
        std::erase(timers, handler);
        return kResultOk;
    }
    /// One turn: the handlers of readable descriptors, then every timer.
    void Turn()
    {
        for (std::size_t i = 0; i < handlers.size(); ++i)
        {
            pollfd p{handlers[i].fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0)
                handlers[i].handler->onFDIsSet(handlers[i].fd);
        }
        for (std::size_t i = 0; i < timers.size(); ++i)
            timers[i]->onTimer();
    }

    struct Handler
    {
        IEventHandler* handler;
        int fd;
    };
    std::vector<Handler> handlers;
    std::vector<ITimerHandler*> timers;
};

/// The test's own connection outlives its server without ending the process.
void KeepGoing(Display*, void*) {}
int Returns(Display*)
{
    return 0;
}

/// One block of a sine into both instances; whether the one with the editor processed it as the
/// one without does: every sample a number, none left unwritten, the levels within 0.5 dB.
bool ProcessAlike(YVst3TestHost& withEditor, YVst3TestHost& without, int64_t& t)
{
    constexpr int32_t kFrames = 256;
    std::vector<float> in(kFrames), outs[4];
    for (float& x : in)
        x = static_cast<float>(0.2 * std::sin(0.05 * static_cast<double>(t++)));
    for (auto& out : outs)
        out.assign(kFrames, -9.0f);
    float* inputs[2] = {in.data(), in.data()};
    float* first[2] = {outs[0].data(), outs[1].data()};
    float* second[2] = {outs[2].data(), outs[3].data()};
    EXPECT_EQ(withEditor.instance->Process(kFrames, 2, inputs, first), kResultOk);
    EXPECT_EQ(without.instance->Process(kFrames, 2, inputs, second), kResultOk);
    double energy[2] = {};
    for (int32_t k = 0; k < 2; ++k)
        for (const float x : outs[2 * k])
        {
            if (!std::isfinite(x) || x == -9.0f)
                return false;
            energy[k] += static_cast<double>(x) * x;
        }
    return energy[1] > 0.0 && std::fabs(10.0 * std::log10(std::max(energy[0], 1e-30) / energy[1])) < 0.5;
}

} // namespace

TEST(YX11ServerLossTest, ALostServerStopsTheEditorAndNothingElse)
{
    YOwnXServer server;
    if (server.name.empty())
        GTEST_SKIP() << "Xvfb could not be started";
    const char* const given = std::getenv("DISPLAY");
    const std::string previous = given != nullptr ? given : "";
    ::setenv("DISPLAY", server.name.c_str(), 1);

    Display* const display = XOpenDisplay(server.name.c_str());
    ASSERT_NE(display, nullptr);
    XSetIOErrorExitHandler(display, &KeepGoing, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 900, 700, 0, 0, 0x303030);
    XMapWindow(display, window);
    XSync(display, False);

    // The host's frame outlives the instance, which lets go of its loop when it terminates.
    YLoopFrame frame;
    YVst3TestHost host(BRV_VST3_LIBRARY);
    YVst3TestHost plain(BRV_VST3_LIBRARY);
    ASSERT_NE(host.controller, nullptr);
    host.Start(48000.0, 256);
    plain.Start(48000.0, 256);
    int64_t t = 0;
    // Past the latency, the output carries the input.
    for (int32_t b = 0; b < 16; ++b)
        ProcessAlike(host, plain, t);
    ASSERT_TRUE(ProcessAlike(host, plain, t));

    IPlugView* view = host.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)), kPlatformTypeX11EmbedWindowID),
              kResultOk);
    for (int32_t i = 0; i < 20; ++i)
    {
        frame.Turn();
        ASSERT_TRUE(ProcessAlike(host, plain, t));
    }
    ASSERT_FALSE(frame.handlers.empty()) << "the view watches its connection";
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree(children);
    ASSERT_EQ(count, 1u) << "the editor's window is embedded";

    server.Stop();
    // The host goes on: its loop turns, the editor is resized (and repaints), blocks run.
    const Clock::time_point start = Clock::now();
    for (int32_t i = 0; Clock::now() - start < std::chrono::milliseconds(1500); ++i)
    {
        frame.Turn();
        ViewRect size{0, 0, 700 + i % 50, 500};
        view->onSize(&size);
        ASSERT_TRUE(ProcessAlike(host, plain, t)) << "block " << i << " after the server went";
    }
    EXPECT_TRUE(frame.handlers.empty()) << "the loop no longer watches the dead connection";

    view->removed();
    view->setFrame(nullptr);
    view->release();
    IPlugView* again = host.controller->createView("editor");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->setFrame(&frame), kResultOk);
    EXPECT_EQ(again->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)), kPlatformTypeX11EmbedWindowID),
              kResultFalse)
        << "an editor cannot open without its server";
    again->removed();
    again->setFrame(nullptr);
    again->release();
    ASSERT_TRUE(ProcessAlike(host, plain, t));
    // The test's own connection to the dead server is closed as the layer closes its own: an I/O
    // error handler that returns (Xlib's own ends the process), then the exit handler above.
    const XIOErrorHandler before = XSetIOErrorHandler(&Returns);
    XCloseDisplay(display);
    XSetIOErrorHandler(before);
    if (previous.empty())
        ::unsetenv("DISPLAY");
    else
        ::setenv("DISPLAY", previous.c_str(), 1);
}
