// The VST3 adapter's editor side: the view it makes, the editor's size requests to the host's
// frame and the host's context menu for a parameter.
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "hosts/YBusyWord.h"
#include "hosts/YEditorEvents.h"
#include "hosts/YHostText.h"
#include "hosts/vst3/YVST3EditorView.h"
#include "plugin/YAudioPlugin.h"

#include <atomic>
#include <cstring>

using namespace YVst3;

namespace
{

/// The target of the host's context menu for one parameter: a chosen entry runs the plug-in's
/// command for it. Reference counted; the menu holds its references.
class YPluginContextMenuTarget final : public IContextMenuTarget
{
public:
    YPluginContextMenuTarget(YAudioPluginVST3Adapter* adapter, int32_t index) noexcept
        : m_adapter(adapter), m_index(index)
    {
    }

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (!obj)
            return kInvalidArgument;
        *obj = nullptr;
        if (!kFUnknownId.Is(iid) && !kIContextMenuTargetId.Is(iid))
            return kNoInterface;
        *obj = static_cast<IContextMenuTarget*>(this);
        addRef();
        return kResultOk;
    }
    uint32_t addRef() override { return ++m_refCount; }
    uint32_t release() override
    {
        const uint32_t left = --m_refCount;
        if (left == 0)
            delete this;
        return left;
    }

    // The tag is the command that TouchAutomation stored in the menu item; it comes back here and
    // is run for the parameter this target was made for.
    tresult executeMenuItem(int32_t tag) override
    {
        YCatchAll::Run("YPluginContextMenuTarget::executeMenuItem", [&] {
            if (YAudioPlugin* plugin = m_adapter->GetPlugin())
                plugin->ExecuteParameterMenuCommand(m_index, tag, 0);
        });
        return kResultOk;
    }

private:
    ~YPluginContextMenuTarget() = default;

    // Starts at 1 for the creator, TouchAutomation, which gives that reference back when it
    // returns.
    std::atomic<uint32_t> m_refCount{1};
    YAudioPluginVST3Adapter* m_adapter;
    int32_t m_index;
};

/// Whether the text holds "Bitwig" in any case.
bool NamesBitwig(const YString& name)
{
    // A match at the very start is position 0, so 0 counts as found: "Bitwig Studio" gives 0.
    return name.FindNoCase(YString::FromLiteral("Bitwig"), 0) >= 0;
}

} // namespace

IPlugView* YAudioPluginVST3Adapter::createView(const char* name)
{
    return YCatchAll::Run("YAudioPluginVST3Adapter::createView", static_cast<IPlugView*>(nullptr), [&] {
        if (!name || std::strcmp(name, "editor") != 0)
            return static_cast<IPlugView*>(nullptr);
        auto* const view = new YVST3EditorView(this);
        // A plain note of the newest view, not a counted reference. The view's destructor clears
        // it, unless a later view has taken its place.
        m_currentView = view;
        return static_cast<IPlugView*>(view);
    });
}

int32_t YAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height)
{
    return YCatchAll::Run("YAudioPluginVST3Adapter::ChangeEditorSize", 0, [&] {
        // The host answered a resize this adapter asked for: the window follows, nothing more.
        if (m_resizing)
            return 1;
        if (GetPlugin()->m_mainWindow == nullptr)
            return 0;
        // The host resized the editor's window itself (not through onSize): it knows the size.
        if (HasSystemWindowSize(GetPlugin()->m_mainWindow, width, height))
            return 1;
        // The view's attached holds the same busy word while it opens the window, so a size
        // request made from there finds it taken and is refused with 0.
        const YBusyWord busy(m_editorResizeBusy);
        if (!busy.Took() || !m_frame)
            return 0;
        ViewRect rect{0, 0, width, height};
        // The host may call onSize before resizeView returns. The flag makes a size report from
        // within that call end at the top with 1 instead of asking the host again.
        m_resizing = true;
        // onSize clears m_hostResizeAllowed while it applies the host's own size; the request then
        // counts as done without a call to the frame.
        if (m_hostResizeAllowed && m_currentView)
            m_frame->resizeView(m_currentView, &rect);
        m_resizing = false;
        return 1;
    });
}

void YAudioPluginVST3Adapter::TouchAutomation(int32_t index, YTouchEvent& event)
{
    YAudioPlugin& plugin = *GetPlugin();
    if (plugin.m_mainWindow == nullptr)
        return;
    YCatchAll::Run("YAudioPluginVST3Adapter::TouchAutomation", [&] {
        int32_t count = 0;
        {
            // The lock covers the reading of the count alone; the menu calls below go into the
            // host and are made without it.
            YScopedLock lock(plugin.GetHostCallLock());
            count = plugin.GetHostParameterCount();
        }
        if (index < 0 || index >= count || !m_componentHandler || !m_currentView || NamesBitwig(HostText(0)))
            return;
        if (event.kind != YTouchEvent::kContextClick)
            return;
        IComponentHandler3* handler = nullptr;
        if (m_componentHandler->queryInterface(reinterpret_cast<const char*>(kIComponentHandler3Id.bytes),
                                               reinterpret_cast<void**>(&handler)) != kResultOk ||
            !handler)
            return;
        const ParamID id = static_cast<ParamID>(index);
        IContextMenu* const menu = handler->createContextMenu(m_currentView, &id);
        // The interface was needed for this one call. Its reference goes back before the null
        // test, so neither way on can leak it.
        handler->release();
        if (!menu)
            return;
        // Marked only once a menu exists: each earlier return leaves the event as it came.
        event.kind = YTouchEvent::kConsumed;
        auto* const target = new YPluginContextMenuTarget(this, index);
        // Gives both creation references back on every way out, also when an exception leaves the
        // loop below.
        struct Release
        {
            IContextMenu* menu;
            YPluginContextMenuTarget* target;
            ~Release()
            {
                target->release();
                menu->release();
            }
        } release{menu, target};
        for (const YAudioPlugin::ParameterMenuItem& entry : plugin.GetParameterMenuItems(index))
        {
            ContextMenuItem item{};
            // A negative command is a separator and keeps the empty name and tag 0 of the cleared
            // item; a command of 5 gets its text and tag 5.
            if (entry.command < 0)
                item.flags = kContextMenuSeparator;
            else
            {
                YHostText::WriteUnits(entry.text, item.name, 128);
                item.tag = entry.command;
            }
            menu->addItem(item, target);
        }
        menu->popup(event.x, event.y);
    });
}
