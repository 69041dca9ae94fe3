/*
 * Two tests put the product through the same script, once through a VST3 host and once through a
 * VST2 host. Each lets the fresh instance settle, saves its state, clears the recorded callbacks,
 * and then twice opens, runs and closes the editor, saving the state after each round. The three
 * states go to one shared comparison, which levels out the editor size before it compares the
 * documents. Callbacks recorded over both rounds are examined at the end, and each unwanted one
 * becomes its own failure.
 */
#include "tests/hosts/editor/YProductEditorTestBench.h"

#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Dispatch.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/hosts/detail/YVst2TestHost.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Opening the product's editor, letting it run and closing it, without a touch of the user's, is
// nothing a host marks as a change: no edit reaches the host, and the saved state differs only by
// the editor's size, which the session keeps for the next opening.

namespace
{

using namespace std::chrono_literals;

const YXMLAttributeKey kEditorSize = YXMLAttributeKey::FromLiteral("EditorSize2");

// Each character is cut to one char, so the result is right only for single-byte text such as the
// digits and comma of a size.
std::string Narrow(const YString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

/// The saved state's document read back.
void Read(const std::vector<uint8_t>& state, YXMLNode& root)
{
    YMemoryStream stream;
    stream.Attach(state.data(), static_cast<int64_t>(state.size()));
    root.Load(stream);
}

/// The document of a state as uncompressed bytes, its editor size replaced by size.
std::string WithEditorSize(const std::vector<uint8_t>& state, const std::string& size)
{
    YXMLNode root;
    Read(state, root);
    // Both sides of a comparison get the same size here, so a state that had no such attribute can
    // still equal one that gained it.
    root.SetAttribute(kEditorSize, YVariant(YString(size.c_str())));
    YMemoryStream text;
    root.Save(text, false);
    // The explicit length keeps zero bytes in the comparison, and the string owns its copy once
    // the stream is gone.
    return std::string(reinterpret_cast<const char*>(text.GetData()), static_cast<std::size_t>(text.GetSize()));
}

std::string EditorSize(const std::vector<uint8_t>& state)
{
    YXMLNode root;
    Read(state, root);
    // GetAttribute takes no key, so it relies on the HasAttribute call before it. "none" can never
    // equal a "width,height" text, so a missing attribute fails the check.
    return root.HasAttribute(kEditorSize) ? Narrow(root.GetAttribute().GetString()) : "none";
}

class YEditorLookLeavesSessionTest : public YProductEditorTestBench
{
public:
    // The host's destructor switches the effect off and closes it.
    void ReleaseInstances() override { vst2.reset(); }

    /// About a second and a half of the host's idle and audio blocks, with the editor's display
    /// updates they drive.
    template <typename Idle> void Run(Idle idle)
    {
        // The limit is elapsed time, not a count: with 10 ms sleeps there are at most about 150
        // passes, fewer on a busy machine.
        const auto end = std::chrono::steady_clock::now() + 1500ms;
        while (std::chrono::steady_clock::now() < end)
        {
            idle();
            plugin->IdleUpdate();
            YHeadlessDesktop::Pump();
            std::this_thread::sleep_for(10ms);
        }
    }

    /// The first opening stores the editor's size and nothing else; later openings change nothing.
    static void ExpectOnlyTheEditorSizeStored(const std::vector<uint8_t>& before, const std::vector<uint8_t>& first,
                                              const std::vector<uint8_t>& second, const std::string& shown)
    {
        EXPECT_EQ(EditorSize(first), shown) << "the size the host was given, kept for the session";
        EXPECT_EQ(WithEditorSize(first, shown), WithEditorSize(before, shown)) << "nothing else changed";
        // Here the raw states are compared, so a size that changed between the rounds fails too.
        EXPECT_EQ(second, first) << "opening again changes nothing, byte for byte";
    }

    std::unique_ptr<YVst2TestHost> vst2;
};

TEST_F(YEditorLookLeavesSessionTest, Vst3EditorOpenedAndClosedSendsNoEditAndStoresOnlyItsSize)
{
    MakeVst3();
    YVst3Host::Handler handler;
    ASSERT_EQ(host->controller->setComponentHandler(&handler), YVst3::kResultOk);
    host->Start(48000.0, 256);
    // Activation reports latency and names; the editor's life starts after that has settled.
    Run([this] { host->Process(256); });
    const auto state = [this] {
        YVst3Host::Stream saved;
        EXPECT_EQ(host->component->getState(&saved), YVst3::kResultOk);
        return saved.data;
    };
    std::vector<std::vector<uint8_t>> states{state()};
    // Cleared after the first save, so reports from activation, settling and saving don't count as
    // edits.
    handler.Clear();

    std::string shown;
    for (int32_t round = 0; round < 2; ++round)
    {
        YVst3::IPlugView* view = OpenView();
        ASSERT_NE(view, nullptr);
        YVst3::ViewRect size{};
        ASSERT_EQ(view->getSize(&size), YVst3::kResultOk);
        // Written as the state stores it: a view from 0,0 to 800,320 gives "800,320".
        shown = std::to_string(size.right - size.left) + "," + std::to_string(size.bottom - size.top);
        Run([this] {
            if (frame.timer)
                frame.timer->onTimer();
            host->Process(256);
        });
        CloseView(view);
        // Running on after the close lets a delayed edit arrive before the state is saved.
        Run([this] { host->Process(256); });
        states.push_back(state());
    }
    for (const YVst3Host::Handler::Call& call : handler.Calls())
        ADD_FAILURE() << call.what << " " << call.id << " = " << call.value << " sent without the user";
    ExpectOnlyTheEditorSizeStored(states[0], states[1], states[2], shown);
    // The handler is local to this test while the host belongs to the fixture, so it is detached
    // before it goes out of scope.
    host->controller->setComponentHandler(nullptr);
}

TEST_F(YEditorLookLeavesSessionTest, Vst2EditorOpenedAndClosedSendsNoEditAndStoresOnlyItsSize)
{
    // The lambda captures nothing, so it converts to the plain entry pointer the host calls; a
    // null adapter becomes a null effect, caught by the assertion below.
    vst2 = std::make_unique<YVst2TestHost>([](YVst2::HostCallback callback) {
        YAudioPluginVSTAdapter* adapter = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", 1, callback);
        return adapter ? adapter->GetEffect() : nullptr;
    });
    ASSERT_NE(vst2->effect, nullptr);
    // Run calls IdleUpdate on this pointer, so it must be set before the first Run.
    plugin = YAudioPluginVSTAdapter::FromEffect(vst2->effect)->GetPlugin();
    vst2->Start(48000.0f, 256);
    Run([this] { vst2->Process(256); });
    const auto chunk = [this] {
        void* data = nullptr;
        const intptr_t size = vst2->Dispatch(YVst2::effGetChunk, 0, 0, &data);
        EXPECT_GT(size, 0);
        // The bytes are copied out of the effect's memory, so a later save can't alter an earlier
        // state.
        return size > 0 ? std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size)
                        : std::vector<uint8_t>{};
    };
    std::vector<std::vector<uint8_t>> states{chunk()};
    vst2->ClearCalls();

    std::string shown;
    for (int32_t round = 0; round < 2; ++round)
    {
        YVst2::ERect* rect = nullptr;
        ASSERT_EQ(vst2->Dispatch(YVst2::effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        shown = std::to_string(rect->right - rect->left) + "," + std::to_string(rect->bottom - rect->top);
        ASSERT_EQ(vst2->Dispatch(YVst2::effEditOpen, 0, 0, hostWindow), 1);
        Run([this] {
            vst2->Dispatch(YVst2::effEditIdle);
            vst2->Process(256);
        });
        vst2->Dispatch(YVst2::effEditClose);
        Run([this] { vst2->Process(256); });
        states.push_back(chunk());
    }
    // Only these callbacks count as a change; others the editor makes, such as a size request, are
    // recorded but ignored.
    for (int32_t opcode : {YVst2::audioMasterAutomate, YVst2::audioMasterBeginEdit, YVst2::audioMasterEndEdit,
                           YVst2::audioMasterUpdateDisplay})
        for (const YVst2TestHost::Call& call : vst2->CallsOf(opcode))
            ADD_FAILURE() << "callback " << opcode << " index " << call.index << " = " << call.opt
                          << " sent without the user";
    ExpectOnlyTheEditorSizeStored(states[0], states[1], states[2], shown);
}

} // namespace
