/*
 * Drives the product's editor through the VST2 dispatcher and the AAX GUI object on the headless
 * desktop, then reads the result from the plug-in, its window and the calls the test host
 * recorded. Each test makes its instance, sets the inherited `plugin` pointer by hand and opens
 * the editor in `hostWindow`. That pointer has to be set before `Window()` is used, since the
 * bench fills it only in `MakeVst3()`, which these tests do not call. The instances belong to the
 * fixture, so they can be released while the desktop still exists.
 */
#include "tests/hosts/editor/YProductEditorTestBench.h"

#include "hosts/YEditorKeys.h"
#include "hosts/aax/YAAXDispatch.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Dispatch.h"
#include "tests/hosts/detail/YAaxTestHost.h"
#include "tests/hosts/detail/YVst2TestHost.h"

#include <string>
#include <vector>

// The product's editor in VST2 and AAX hosts: the VST2 rectangle, open in the host's window,
// idle, keys and close, and the editor's size requests; the AAX view container; and the key
// translation both VST editors share.

namespace
{

using W = YHeadlessWindows;

// Fits the dispatch function to the one-argument factory that `YVst2TestHost` takes. A null
// adapter becomes a null effect, which the tests stop on with `ASSERT_NE`.
YVst2::AEffect* CreateProduct(YVst2::HostCallback callback)
{
    YAudioPluginVSTAdapter* adapter = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", 1, callback);
    return adapter ? adapter->GetEffect() : nullptr;
}

/// A focused control inside the editor window that records the keyboard events reaching it and
/// uses every one.
class KeyRecorder : public YControl
{
public:
    explicit KeyRecorder(YControl* parent) : YControl(parent, YString("keys"))
    {
        SetFlag(YControlFlag::TabStop, true);
        SetFlag(YControlFlag::MouseInput, true);
    }
    // Key events are stored as kind and decimal code, such as "keydown 65", and characters as
    // "char a". The character is narrowed to one `char`, which is enough for the ASCII characters
    // in the tables. Other events take the base class's path and its answer.
    int32_t OnEvent(YControlEvent& e) override
    {
        if (e.kind == YControlEvent::kKeyDown || e.kind == YControlEvent::kKeyUp)
            events.push_back("key" + std::string(e.kind == YControlEvent::kKeyDown ? "down " : "up ") +
                             std::to_string(e.code));
        else if (e.kind == YControlEvent::kCharacter)
            events.push_back("char " + std::string(1, static_cast<char>(e.character)));
        else
            return YControl::OnEvent(e);
        // Marks the event as used; the key test expects this 1 to come back as the dispatcher's
        // answer.
        return 1;
    }
    // In order of arrival and growing until cleared, so a test empties it before each key it
    // checks.
    std::vector<std::string> events;
};

class YVst2AaxEditorTest : public YProductEditorTestBench
{
public:
    // Runs from the bench's `TearDown`, before the desktop is destroyed, and also after a failed
    // `ASSERT`. Each test fills only one of the two pointers; resetting the null one does nothing.
    void ReleaseInstances() override
    {
        vst2.reset();
        aax.reset();
    }
    std::unique_ptr<YVst2TestHost> vst2;
    std::unique_ptr<YAaxTestHost> aax;
};

TEST_F(YVst2AaxEditorTest, Vst2EditorOpensIdlesAndClosesInTheHostsWindow)
{
    vst2 = std::make_unique<YVst2TestHost>(&CreateProduct);
    ASSERT_NE(vst2->effect, nullptr);
    EXPECT_TRUE(vst2->effect->flags & YVst2::kFlagHasEditor);
    plugin = YAudioPluginVSTAdapter::FromEffect(vst2->effect)->GetPlugin();

    // The rectangle before open builds the editor: the design image at half its pixels.
    YVst2::ERect* rect = nullptr;
    // The effect writes the address of a rectangle into `rect`, so the test passes a pointer to a
    // pointer and frees nothing. The 1600 x 640 design image at half size gives 800 x 320.
    ASSERT_EQ(vst2->Dispatch(YVst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, 800);
    EXPECT_EQ(rect->bottom, 320);

    // The second round proves that closing leaves an editor that can be opened again. The recorded
    // calls are not cleared between rounds, so a size request from either opening would show.
    for (int32_t round = 0; round < 2; ++round)
    {
        ASSERT_EQ(vst2->Dispatch(YVst2::effEditOpen, 0, 0, hostWindow), 1);
        EXPECT_TRUE(plugin->IsEditorOpen());
        EXPECT_TRUE(plugin->m_mainWindow->HasNativeWindow());
        EXPECT_TRUE(Window().HasFlag(YControlFlag::Embedded));
        EXPECT_TRUE(vst2->CallsOf(YVst2::audioMasterSizeWindow).empty()) << "opening asks for no size";
        vst2->Dispatch(YVst2::effEditIdle);
        vst2->Dispatch(YVst2::effEditClose);
        EXPECT_FALSE(plugin->IsEditorOpen());
        EXPECT_FALSE(plugin->m_mainWindow->HasNativeWindow());
    }
    EXPECT_EQ(vst2->Dispatch(YVst2::effSetEditKnobMode, 0, 2), 0);
}

TEST_F(YVst2AaxEditorTest, Vst2EditorSizeRequestsReachTheHostOnceAndARefusalKeepsTheHostsWindows)
{
    vst2 = std::make_unique<YVst2TestHost>(&CreateProduct);
    ASSERT_NE(vst2->effect, nullptr);
    plugin = YAudioPluginVSTAdapter::FromEffect(vst2->effect)->GetPlugin();
    ASSERT_EQ(vst2->Dispatch(YVst2::effEditOpen, 0, 0, hostWindow), 1);
    // Taken before any size request, as the reference for the refusal below.
    W::RECT before{};
    ASSERT_TRUE(W::GetWindowRect(hostWindow, &before));

    // The answer the host gives to the size request. It is set before `SetSize`, because the
    // request goes out inside that call: the checks find it without pumping the queue.
    vst2->sizeWindowAnswer = 1;
    Window().SetSize(900, 360);
    auto calls = vst2->CallsOf(YVst2::audioMasterSizeWindow);
    ASSERT_EQ(calls.size(), 1u);
    // The request carries the width in `index` and the height in `value`.
    EXPECT_EQ(calls[0].index, 900);
    EXPECT_EQ(calls[0].value, 360);
    Window().SetSize(900, 360);
    EXPECT_EQ(vst2->CallsOf(YVst2::audioMasterSizeWindow).size(), 1u) << "the same size sends nothing";

    // A host that refuses: the plug-in never resizes the host's windows.
    vst2->sizeWindowAnswer = 0;
    // The size has to differ from 900 x 360, or no request would go out. The record accumulates,
    // so one more request makes two.
    Window().SetSize(1000, 400);
    EXPECT_EQ(vst2->CallsOf(YVst2::audioMasterSizeWindow).size(), 2u);
    W::RECT after{};
    ASSERT_TRUE(W::GetWindowRect(hostWindow, &after));
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

    // The host resizes the editor's window itself: the editor takes the size and asks nothing.
    const W::HWND editor = desktop->Handle(Window());
    // Acts on the editor's own window, not on the host's. The count staying at 2 shows that this
    // path raises no request.
    ASSERT_TRUE(W::SetWindowPos(editor, nullptr, 0, 0, 700, 280, W::SWP_NOZORDER | W::SWP_NOACTIVATE));
    YHeadlessDesktop::Pump();
    EXPECT_EQ(Window().GetWidth(), 700);
    EXPECT_EQ(Window().GetHeight(), 280);
    EXPECT_EQ(vst2->CallsOf(YVst2::audioMasterSizeWindow).size(), 2u) << "the host's own size is not asked back";
    vst2->Dispatch(YVst2::effEditClose);
}

TEST_F(YVst2AaxEditorTest, KeysTranslateForBothVstEditors)
{
    vst2 = std::make_unique<YVst2TestHost>(&CreateProduct);
    ASSERT_NE(vst2->effect, nullptr);
    plugin = YAudioPluginVSTAdapter::FromEffect(vst2->effect)->GetPlugin();
    EXPECT_EQ(vst2->Dispatch(YVst2::effEditKeyDown, 'a', 0), 0) << "no editor window: not used";
    ASSERT_EQ(vst2->Dispatch(YVst2::effEditOpen, 0, 0, hostWindow), 1);
    auto* recorder = new KeyRecorder(&Window());
    YHeadlessDesktop::Place(*recorder, 0, 0, 10, 10);
    recorder->SetFocus();
    // Without the focus, the rows below would fail for a reason unrelated to the translation.
    ASSERT_EQ(Window().GetFocusedControl(), recorder);

    // Host key (character, virtual key, down) and what the editor receives.
    const struct
    {
        // Each row sets either the character or the virtual key and leaves the other 0. An empty
        // `expected` list means the editor should leave the key to the host.
        int32_t character, virtualKey;
        bool down;
        std::vector<std::string> expected;
    } table[] = {
        {'a', 0, true, {"char a", "keydown 65"}},
        {'a', 0, false, {"keyup 65"}},
        {'A', 0, true, {"char a", "keydown 65"}},
        {'2', 0, true, {"char 2", "keydown 50"}},
        {13, 0, true, {"keydown 13"}},
        {8, 0, false, {"keyup 8"}},
        {0, 1, true, {"keydown 8"}},
        {0, 2, true, {"keydown 9"}},
        {0, 4, true, {"keydown 13"}},
        {0, 6, true, {"keydown 27"}},
        {0, 7, true, {"char  "}},
        {0, 8, true, {"keydown 34"}},
        {0, 9, true, {"keydown 35"}},
        {0, 10, true, {"keydown 36"}},
        {0, 11, true, {"keydown 37"}},
        {0, 12, true, {"keydown 38"}},
        {0, 13, true, {"keydown 39"}},
        {0, 14, true, {"keydown 40"}},
        {0, 15, true, {"keydown 33"}},
        {0, 16, true, {"keydown 34"}},
        {0, 18, true, {"keydown 42"}},
        {0, 19, true, {"keydown 13"}},
        {0, 21, true, {"keydown 45"}},
        {0, 22, true, {"keydown 46"}},
        {0, 23, false, {"keyup 47"}},
        {0, 3, true, {}},
        {0, 5, true, {}},
        {0, 17, true, {}},
        {0, 20, true, {}},
        {0, 24, true, {}},
    };
    for (const auto& row : table)
    {
        recorder->events.clear();
        // For 'a' down, the character comes first and then code 65, that of capital 'A'; 'A' gives
        // the same two events while Shift is up. A key release produces no character.
        const intptr_t used = vst2->Dispatch(row.down ? YVst2::effEditKeyDown : YVst2::effEditKeyUp, row.character,
                                             row.virtualKey);
        EXPECT_EQ(recorder->events, row.expected) << row.character << " " << row.virtualKey;
        // The answer must agree with the events: `{0, 7}` yields one space character and 1, `{0,
        // 3}` yields nothing and 0.
        EXPECT_EQ(used, row.expected.empty() ? 0 : 1) << row.character << " " << row.virtualKey;
    }

    // With Shift held, letters are capitals and digits their signs, without a key event.
    W::SetKeyState(W::VK_SHIFT, true);
    const struct
    {
        char16_t character;
        std::vector<std::string> expected;
    } shifted[] = {{'2', {"char @"}}, {'1', {"char !"}}, {'0', {"char )"}}, {'a', {"char A", "keydown 65"}}};
    // Only the digits lose their key event: '2' gives just "char @", while 'a' gives "char A" and
    // then "keydown 65".
    for (const auto& row : shifted)
    {
        recorder->events.clear();
        EXPECT_TRUE(ProcessVSTKeyDown(row.character, 0, plugin->m_mainWindow, true));
        EXPECT_EQ(recorder->events, row.expected) << static_cast<char>(row.character);
    }
    // The key state was set by hand and has to be released by hand, or later keys would still be
    // read as shifted.
    W::SetKeyState(W::VK_SHIFT, false);
    vst2->Dispatch(YVst2::effEditClose);
}

TEST_F(YVst2AaxEditorTest, AaxViewContainerOfTheWindowTypeShowsTheEditor)
{
    aax = std::make_unique<YAaxTestHost>(YAAXDispatchCreateInstance("Brenvatica", "Dynamics"), &YAAXProcessCallback);
    ASSERT_NE(aax->effect, nullptr);
    plugin = dynamic_cast<YAudioPluginAAXAdapter*>(aax->effect)->GetPlugin();
    YAax::IEffectGUI* gui = YAAXDispatchCreateGUI("Brenvatica");
    ASSERT_NE(gui, nullptr);
    YAax::ViewSize size{};
    // The GUI object is created apart from the effect and has no plug-in to measure until
    // `Initialize` links the two.
    EXPECT_EQ(gui->GetViewSize(&size), YAax::kNullObject) << "not linked yet";
    ASSERT_EQ(gui->Initialize(aax->effect), YAax::kSuccess);
    ASSERT_NE(plugin->m_mainWindow, nullptr) << "the contents are built when linked";
    EXPECT_EQ(gui->GetViewSize(&size), YAax::kSuccess);
    EXPECT_EQ(size.horizontal, 800.0f);
    EXPECT_EQ(size.vertical, 320.0f);

    // A window container without a native window, and one of another type, open nothing.
    YAaxHost::ViewContainer empty;
    // Success here does not mean that a window opened, so the native window is checked separately.
    EXPECT_EQ(gui->SetViewContainer(&empty), YAax::kSuccess);
    EXPECT_FALSE(plugin->m_mainWindow->HasNativeWindow());
    EXPECT_EQ(gui->SetViewContainer(nullptr), YAax::kSuccess);
    YAaxHost::ViewContainer other;
    // The native window is a valid one, so the type alone must be what keeps the editor closed.
    other.type = 1;
    other.native = hostWindow;
    EXPECT_EQ(gui->SetViewContainer(&other), YAax::kSuccess);
    EXPECT_FALSE(plugin->m_mainWindow->HasNativeWindow());
    EXPECT_EQ(gui->SetViewContainer(nullptr), YAax::kSuccess);

    // The host's window: shown inside it, closed, shown again.
    YAaxHost::ViewContainer container;
    container.native = hostWindow;
    for (int32_t round = 0; round < 2; ++round)
    {
        EXPECT_EQ(gui->SetViewContainer(&container), YAax::kSuccess);
        EXPECT_TRUE(plugin->IsEditorOpen());
        EXPECT_TRUE(plugin->m_mainWindow->HasNativeWindow());
        EXPECT_TRUE(Window().HasFlag(YControlFlag::Embedded));
        // A null container closes the native window but keeps the editor object, which the next
        // line and the next round still use.
        EXPECT_EQ(gui->SetViewContainer(nullptr), YAax::kSuccess);
        EXPECT_FALSE(plugin->m_mainWindow->HasNativeWindow());
    }
    // Releasing the editor object closes the editor window and unlinks it.
    delete gui;
    // Unlike a null container, deleting the GUI object also clears this pointer, so `Window()`
    // must not be called from here on. The effect itself lives until `ReleaseInstances`.
    EXPECT_EQ(plugin->m_mainWindow, nullptr);
}

} // namespace
