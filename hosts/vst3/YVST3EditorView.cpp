/*
 * Carries the host's view calls to the plug-in's editor window, reached through the adapter, so a
 * forgotten adapter or missing window turns a call into a refusal or a no-op. getSize can build
 * the editor before attached puts its window into the host's; from then until removed the frame's
 * run loop drives onFDIsSet and onTimer. Calls that touch the window hold the recursive GUI lock,
 * since the host may call back from within one. The adapter keeps what its ChangeEditorSize shares
 * with the view: the frame, the current view and the flags that stop resizes from echoing.
 */
#include "hosts/vst3/YVST3EditorView.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGuiLock.h"
#include "gui/controls/YControl.h"
#include "gui/standard/YValueControl.h"
#include "hosts/YEditorEvents.h"
#include "hosts/YEditorKeys.h"
#include "hosts/YBusyWord.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "plugin/YAudioPlugin.h"
#include "platform/ui/YX11Windows.h"
#include "plugin/editor/YPluginEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

using namespace YVst3;

namespace
{

/// A side of the editor for the host: 0 for a window of 4 pixels or less (not laid out yet).
int32_t Side(int32_t length) noexcept
{
    // The bound itself still counts as not laid out: 4 gives 0, 5 gives 5.
    return length <= 4 ? 0 : length;
}

} // namespace

YVST3EditorView::~YVST3EditorView()
{
    // Comes first so that the run loop has no handler of a dead view left to call.
    StopWatchingEvents();
    // A later createView may have made another view current; that one must stay.
    if (m_adapter != nullptr && m_adapter->m_currentView == this)
        m_adapter->m_currentView = nullptr;
}

tresult YVST3EditorView::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    // The host uses the returned address as the interface it asked for. Each base has its own
    // place in the object, so each id needs its own cast; one shared address would lead to the
    // wrong table of methods.
    if (kFUnknownId.Is(iid) || kIPlugViewId.Is(iid))
        *obj = static_cast<IPlugView*>(this);
    else if (kIParameterFinderId.Is(iid))
        *obj = static_cast<IParameterFinder*>(this);
    else if (kIPlugViewContentScaleSupportId.Is(iid))
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    else if (kIEventHandlerId.Is(iid))
        *obj = static_cast<IEventHandler*>(this);
    else if (kITimerHandlerId.Is(iid))
        *obj = static_cast<ITimerHandler*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32_t YVST3EditorView::addRef()
{
    return ++m_refCount;
}

uint32_t YVST3EditorView::release()
{
    const uint32_t left = --m_refCount;
    if (left == 0)
        delete this;
    return left;
}

tresult YVST3EditorView::isPlatformTypeSupported(const char* type)
{
    return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult YVST3EditorView::attached(void* parent, const char*)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::attached", kResultFalse, [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (!plugin || !plugin->CreateEditor())
            return kResultFalse;
        // While it is held, the editor's own size requests are refused.
        const YBusyWord busy(m_adapter->m_editorResizeBusy);
        // The window has to exist before it can get a parent, and it gets the parent before it is
        // shown so that it appears inside the host's window.
        plugin->CreateEditorWindow(0);
        plugin->m_mainWindow->SetNativeParent(static_cast<YGdi::HWND>(parent));
        if (YX11Windows::ConnectionLost())
        {
            // The X server went away: the host hears that the editor cannot open.
            std::fprintf(stderr, "Brenvatica: the editor cannot open: the X server is not reachable.\n");
            plugin->SetEditorOpen(false);
            return kResultFalse;
        }
        plugin->SetEditorOpen(true);
        plugin->ApplyEditorSize(true);
        plugin->m_mainWindow->ShowNativeWindow();
        // Last, so that a failed opening leaves nothing registered with the run loop.
        WatchEvents();
        return kResultOk;
    });
}

tresult YVST3EditorView::removed()
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    // Done before the editor closes and outside the checks below, so the run loop is let go even
    // when the adapter is gone.
    StopWatchingEvents();
    YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::removed", [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (plugin && plugin->m_mainWindow)
            plugin->SetEditorOpen(false);
    });
    return kResultFalse;
}

tresult YVST3EditorView::onWheel(float)
{
    return kResultFalse;
}

// Press and release share ProcessVSTKeyDown and differ in its last argument. kResultTrue tells the
// host that the editor used the key; kResultFalse leaves the key to the host. The modifiers are
// not read.
tresult YVST3EditorView::onKeyDown(char16_t key, int16_t keyCode, int16_t)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::onKeyDown", kResultFalse, [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        return plugin && plugin->m_mainWindow && ProcessVSTKeyDown(key, keyCode, plugin->m_mainWindow, true)
                   ? kResultTrue
                   : kResultFalse;
    });
}

tresult YVST3EditorView::onKeyUp(char16_t key, int16_t keyCode, int16_t)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::onKeyUp", kResultFalse, [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        return plugin && plugin->m_mainWindow && ProcessVSTKeyDown(key, keyCode, plugin->m_mainWindow, false)
                   ? kResultTrue
                   : kResultFalse;
    });
}

tresult YVST3EditorView::getSize(ViewRect* size)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::getSize", kResultOk, [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (!size || !plugin || !plugin->CreateEditor())
            return kResultOk;
        if (auto* const window = dynamic_cast<YControl*>(plugin->m_mainWindow))
            window->UpdateLayout();
        // Before the view is attached: the size it will open at on the screen as it is.
        int32_t width = 0, height = 0;
        plugin->m_mainWindow->GetOpeningSize(width, height);
        *size = ViewRect{0, 0, Side(width), Side(height)};
        return kResultOk;
    });
}

tresult YVST3EditorView::onSize(ViewRect* newSize)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::onSize", [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (!newSize || !plugin || !plugin->m_mainWindow || !plugin->IsEditorOpen())
            return;
        // The host's own resize: the window's size report must not ask the host back.
        m_adapter->m_hostResizeAllowed = false;
        // Sets the flag again on every way out, exceptions included; left at false, the editor's
        // later size requests would never reach the host.
        struct Allow
        {
            bool& flag;
            ~Allow() { flag = true; }
        } allow{m_adapter->m_hostResizeAllowed};
        // ViewRect holds edges, not a size: 10, 20, 810, 620 is a window of 800 by 600.
        plugin->m_mainWindow->SetSize(newSize->right - newSize->left, newSize->bottom - newSize->top);
        if (auto* const window = dynamic_cast<YControl*>(plugin->m_mainWindow))
            window->Invalidate();
    });
    return kResultFalse;
}

tresult YVST3EditorView::onFocus(TBool)
{
    return kResultFalse;
}

tresult YVST3EditorView::setFrame(IPlugFrame* frame)
{
    // Kept on the adapter because ChangeEditorSize asks the frame for resizes. WatchEvents looks
    // for the run loop there too, so the frame must be set before attached for the loop to drive
    // the events.
    if (m_adapter)
        m_adapter->m_frame = frame;
    return kResultOk;
}

tresult YVST3EditorView::canResize()
{
    return kResultTrue;
}

tresult YVST3EditorView::checkSizeConstraint(ViewRect* rect)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::checkSizeConstraint", kResultFalse, [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (!rect || !plugin || !plugin->m_mainWindow)
            return kResultFalse;
        // At or above the window's minimum, in the editor's own aspect (as a drag of its border).
        const int32_t width = std::max(rect->right - rect->left, plugin->m_mainWindow->GetMinimumWidth());
        const int32_t height = std::max(rect->bottom - rect->top, plugin->m_mainWindow->GetMinimumHeight());
        // YRect counts its last pixel in and ViewRect does not, hence the - 1 here and the + 1 on
        // the way back. With a minimum width of 400, a proposed 0 to 300 becomes width 400 and
        // kept.right 399, and 399 - 0 + 1 is 400 again.
        YRect kept{rect->left, rect->top, rect->left + width - 1, rect->top + height - 1};
        if (auto* const window = dynamic_cast<YControl*>(plugin->m_mainWindow))
            window->AdjustWindowRect(kept);
        // The minimum is applied again in case AdjustWindowRect made a side smaller. Left and top
        // stay as the host gave them; only right and bottom move.
        rect->right = rect->left + std::max(kept.right - kept.left + 1, plugin->m_mainWindow->GetMinimumWidth());
        rect->bottom = rect->top + std::max(kept.bottom - kept.top + 1, plugin->m_mainWindow->GetMinimumHeight());
        return kResultOk;
    });
}

tresult YVST3EditorView::findParameter(int32_t xPos, int32_t yPos, ParamID& resultTag)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::findParameter", kResultFalse, [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        auto* const window = plugin ? dynamic_cast<YControl*>(plugin->m_mainWindow) : nullptr;
        if (!window)
            return kResultFalse;
        // A point over no child, or over one that is not a YValueControl, gives null here and so
        // no parameter.
        auto* const control = dynamic_cast<YValueControl*>(window->FindDeepestChildAt(YPoint{xPos, yPos}, true));
        if (!control)
            return kResultFalse;
        const int32_t index = plugin->GetParameterIndexOfValue(control->GetValue());
        if (index < 0)
            return kResultFalse;
        resultTag = static_cast<ParamID>(index);
        return kResultOk;
    });
}

tresult YVST3EditorView::setContentScaleFactor(float factor)
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    return YCatchAll::Run("YAudioPluginVST3Adapter::YEditor::setContentScaleFactor", kResultFalse, [&] {
        YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
        if (!plugin || !plugin->m_mainWindow || !m_adapter->m_frame)
            return kResultFalse;
        m_adapter->m_contentScale = factor;
        auto* const window = dynamic_cast<YControl*>(plugin->m_mainWindow);
        if (window)
            window->UpdateLayout();
        ViewRect rect{0, 0, plugin->m_mainWindow->GetWidth(), plugin->m_mainWindow->GetHeight()};
        // While this is set, ChangeEditorSize answers 1 at once, so size changes that resizeView
        // brings about do not start a second request.
        m_adapter->m_resizing = true;
        m_adapter->m_frame->resizeView(this, &rect);
        m_adapter->m_resizing = false;
        return kResultOk;
    });
}

void YVST3EditorView::WatchEvents()
{
    const int descriptor = YX11Windows::ConnectionDescriptor();
    // A loop already held means the handlers are registered, and a second attached must not add
    // them twice. A negative descriptor means there is no connection to watch.
    if (m_runLoop != nullptr || descriptor < 0 || !m_adapter || !m_adapter->m_frame)
        return;
    IRunLoop* loop = nullptr;
    if (m_adapter->m_frame->queryInterface(reinterpret_cast<const char*>(kIRunLoopId.bytes),
                                           reinterpret_cast<void**>(&loop)) != kResultOk ||
        loop == nullptr)
        return;
    // The query gave a reference along with the pointer; it is kept until StopWatchingEvents
    // releases it.
    m_runLoop = loop;
    loop->registerEventHandler(static_cast<IEventHandler*>(this), descriptor);
    // Events already read into the client's queue no longer make the descriptor readable; the
    // timer still gets to them, about 62 times a second (1000 / 16).
    loop->registerTimer(static_cast<ITimerHandler*>(this), kEventPeriod);
}

void YVST3EditorView::StopWatchingEvents() noexcept
{
    IRunLoop* const loop = m_runLoop;
    // Cleared before the calls into the loop, so a second or nested call finds null and returns:
    // the destructor comes here again after removed.
    m_runLoop = nullptr;
    if (loop == nullptr)
        return;
    loop->unregisterEventHandler(static_cast<IEventHandler*>(this));
    loop->unregisterTimer(static_cast<ITimerHandler*>(this));
    loop->release();
}

void YVST3EditorView::onFDIsSet(int)
{
    // A readable descriptor does the same work as a timer tick. The connection is checked after
    // it, so a loss met during the dispatch is seen at once.
    onTimer();
    // A connection whose server went away stays readable: the host's loop stops watching it.
    if (m_runLoop != nullptr && YX11Windows::ConnectionDescriptor() < 0)
        m_runLoop->unregisterEventHandler(static_cast<IEventHandler*>(this));
}

void YVST3EditorView::onTimer()
{
    const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
    YAudioPlugin* const plugin = m_adapter ? m_adapter->GetPlugin() : nullptr;
    if (plugin && plugin->IsEditorOpen())
        DispatchEditorEvents(plugin->m_mainWindow);
}
