/*
 * Saves a whole plug-in state to the byte chunk that a host keeps, loads such chunks back, and
 * checks what a load does to values, locks, undo history and host calls. Most tests take a chunk
 * from one adapter and load it into a second plug-in or back into the same one, then read the
 * fields or save again and compare the bytes. Recorders stand in for message boxes, dialogs and
 * the host, so a test can count what was shown or called. Further tests apply a stored editor size
 * to a window and follow the list of missing files from a load to its dialog.
 */
#include "plugin/YAudioPluginInterface.h"

#include "runtime/streams/YZlibStream.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/detail/YRecordingEditor.h"
#include "tests/plugin/detail/YScopedDialogs.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace
{

/// The inflated bytes of a zlib stream.
std::string Inflate(const std::string& bytes)
{
    YMemoryStream source;
    source.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    YZlibStream zlib;
    zlib.Init(&source, false, 9);
    std::string out;
    char buffer[4096];
    for (;;)
    {
        const int64_t n = zlib.Read(buffer, sizeof buffer);
        // A count of zero or below ends the loop, so the caller gets whatever was inflated up to
        // there and must check the length before it reads a prefix.
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

/// A state plug-in attached to a recording adapter at 48 kHz, with its values moved off their
/// defaults.
class StateChunkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tests never delete a plug-in they attach; the raw pointer is kept only to reach its
        // fields directly.
        plugin = new YStatePlugin;
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetupPlugin(false);
        plugin->gain.SetNormalized(0.25);
        plugin->mix.SetNormalized(0.75);
        plugin->active.SetNormalized(0.0);
        plugin->m_options.sleepOnSilence = 0;
        plugin->m_oversamplingNormal.Value().Reference().Set(3);
    }

    /// A second plug-in, at its defaults, attached to its own adapter.
    struct Other
    {
        // Unlike the fixture's plug-in this one gets no sample rate and no set-up, so loading into
        // it also shows that being attached is enough for a load.
        Other()
        {
            plugin = new YStatePlugin;
            adapter.AttachPlugin(plugin, YString("Host"));
        }
        YRecordingAdapter adapter;
        YStatePlugin* plugin;
    };

    YRecordingAdapter adapter;
    YStatePlugin* plugin = nullptr;
};

// What is left of the name after dropping all but ASCII letters and digits gets "settings" added:
// "My Plug-in 2" loses two blanks and a hyphen and becomes "MyPlugin2settings". A name with
// nothing left gives the bare word.
TEST(SettingsRootNameTest, KeepsTheAsciiLettersAndDigitsOfTheName)
{
    struct Case
    {
        const char* name;
        const char* root;
    };
    const Case cases[] = {
        {"My Plug-in 2", "MyPlugin2settings"},
        {"Test Plugin", "TestPluginsettings"},
        {" - !?", "settings"},
        {"", "settings"},
    };
    for (const Case& c : cases)
    {
        YRecordingAdapter adapter;
        auto* plugin = new YStatePlugin;
        adapter.AttachPlugin(plugin, YString("Host"));
        // The name is set after the attach, so a root name worked out once while attaching would
        // fail here.
        plugin->SetNameForm(0, YString(c.name));
        EXPECT_EQ(adapter.GetSettingsRootName(), YString(c.root)) << c.name;
    }
    // An adapter with no plug-in has no name to draw on and must still answer with the bare word.
    YRecordingAdapter empty;
    EXPECT_EQ(empty.GetSettingsRootName(), YString("settings"));
}

TEST_F(StateChunkTest, CompressedYBXRoundTripsToTheSameBytes)
{
    const std::string chunk = SaveChunk(adapter);
    ASSERT_GT(chunk.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(chunk[0]), 0x78); // a zlib stream
    const std::string inflated = Inflate(chunk);
    ASSERT_GE(inflated.size(), 4u);
    // The length is spelled out because the tag begins with a zero byte: a string made from the
    // literal alone would stop there and be empty.
    EXPECT_EQ(inflated.substr(0, 4), std::string("\0YBX", 4));

    Other other;
    // The recorder has to exist before the load to catch its messages; an empty list afterwards
    // shows that a good chunk loads silently.
    YMessageRecorder messages;
    ASSERT_TRUE(LoadChunk(other.adapter, chunk));
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_DOUBLE_EQ(other.plugin->gain.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(other.plugin->mix.GetNormalized(), 0.75);
    EXPECT_FALSE(other.plugin->active.IsOn());
    EXPECT_EQ(other.plugin->m_options.sleepOnSilence, 0);
    EXPECT_EQ(other.plugin->m_oversamplingNormal.Value().Get(), 3);
    // Choice 3 stands for a factor of 4. The load must carry the choice on into the configuration,
    // not merely store its index.
    EXPECT_EQ(other.plugin->m_config.oversamplingFactor, 4);
    EXPECT_EQ(other.plugin->m_loadedSettingsVersion, YAudioPlugin::kSettingsVersion);
    // Saving again and comparing bytes catches any stored setting that was lost or altered,
    // including those that the checks above do not name.
    EXPECT_EQ(SaveChunk(other.adapter), chunk);
}

TEST_F(StateChunkTest, TextXMLRoundTripsToTheSameBytes)
{
    // Saving writes text XML for as long as this object lives, so both saves in this test take the
    // text form and their bytes can be compared.
    const YTextXMLScope text(true);
    const std::string chunk = SaveChunk(adapter);
    const std::string inflated = Inflate(chunk);
    const std::string header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    ASSERT_GE(inflated.size(), header.size());
    EXPECT_EQ(inflated.substr(0, header.size()), header);
    // The root element takes its name from "Test Plugin" with the blank dropped. The closing
    // bracket is left out of the search because attributes may follow the name.
    EXPECT_NE(inflated.find("<TestPluginsettings"), std::string::npos);

    Other other;
    ASSERT_TRUE(LoadChunk(other.adapter, chunk));
    EXPECT_DOUBLE_EQ(other.plugin->gain.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(other.plugin->mix.GetNormalized(), 0.75);
    EXPECT_FALSE(other.plugin->active.IsOn());
    EXPECT_EQ(SaveChunk(other.adapter), chunk);
}

TEST(StateChunkNamesTest, AParameterWhoseIdHoldsABlankRoundTripsInBothForms)
{
    struct BlankPlugin : YStatePlugin
    {
        BlankPlugin() { lowCut.Init(this, YString("Low cut"), YString(), YString()); }
        YParameterDouble lowCut;
    };
    for (const bool textXML : {true, false})
    {
        const YTextXMLScope text(textXML);
        YRecordingAdapter adapter;
        auto* plugin = new BlankPlugin;
        adapter.AttachPlugin(plugin, YString("Host"));
        plugin->lowCut.SetNormalized(0.3);
        const std::string chunk = SaveChunk(adapter);
        if (textXML)
        {
            // The id is written as it stands, blank included, although XML allows no blank inside
            // a name. The reader therefore has to take both words as one attribute name, or the
            // load below would lose the value.
            EXPECT_NE(Inflate(chunk).find(" #Low cut=\""), std::string::npos);
        }

        YRecordingAdapter otherAdapter;
        auto* other = new BlankPlugin;
        otherAdapter.AttachPlugin(other, YString("Host"));
        YMessageRecorder messages;
        ASSERT_TRUE(LoadChunk(otherAdapter, chunk));
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_DOUBLE_EQ(other->lowCut.GetNormalized(), 0.3) << (textXML ? "text XML" : "YBX");
        EXPECT_EQ(SaveChunk(otherAdapter), chunk);
    }
}

TEST_F(StateChunkTest, ReadsEveryDocumentForm)
{
    YXMLNode document(nullptr, YString("Anothersettings"));
    // The pass writes straight into a document held by the test, without the adapter, so the same
    // content can then be saved in every form.
    plugin->StoreLock(YStoreContext{YStoreContext::kSave, &document});
    std::vector<std::string> forms;
    for (const bool textForm : {false, true})
    {
        // The two switches give four forms, in the order YBX plain, YBX compressed, text plain,
        // text compressed. The clipboard text comes fifth, so a failure that prints 3 points to
        // compressed text and 4 to the clipboard.
        const YTextXMLScope text(textForm);
        for (const bool compress : {false, true})
        {
            YMemoryStream stream;
            document.Save(stream, compress);
            // The stream lives for one turn of the loop only, so its bytes are copied out before
            // it goes.
            forms.emplace_back(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
        }
    }
    const YMemoryBlock clipboard = document.ToClipboardText().ToUTF8(false);
    forms.emplace_back(reinterpret_cast<const char*>(clipboard.Data()), static_cast<size_t>(clipboard.Size()));
    for (size_t i = 0; i < forms.size(); ++i)
    {
        // Each form gets a new plug-in at its defaults, so the values checked can only have come
        // from that form. The text scope has ended by now: the reader has to tell the forms apart
        // from the bytes alone.
        Other other;
        ASSERT_TRUE(LoadChunk(other.adapter, forms[i])) << i;
        EXPECT_DOUBLE_EQ(other.plugin->gain.GetNormalized(), 0.25) << i;
        EXPECT_FALSE(other.plugin->active.IsOn()) << i;
    }
}

TEST_F(StateChunkTest, BadChunksAreReportedAndChangeNothing)
{
    const std::string good = SaveChunk(adapter);
    std::string flipped = good;
    // The first two bytes are the zlib header and stay as they are, so the damage lies in the data
    // behind it. From there every third byte is changed, at 2, 5, 8 and so on; an exclusive or
    // with a value other than zero alters each byte it touches.
    for (size_t i = 2; i < flipped.size(); i += 3)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message; // the exact reason, or null when only the heading is checked
    };
    // The foreign bytes hold zeros, so their length is given: four each for "RIFF", the size,
    // "WAVE" and "fmt ", 16 in all. The truncated and corrupt cases can fail at different points
    // of reading, hence no exact reason for them.
    const Case cases[] = {
        {"empty", std::string(), "Could not read the required data from stream."},
        {"foreign", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), "Invalid file contents. The data is in no known document form."},
        {"truncated", good.substr(0, good.size() / 2), nullptr},
        {"corrupt", flipped, nullptr},
        {"plain text", std::string("hello, host"), nullptr},
    };
    const std::string heading = "Error loading plugin settings for Test Plugin.\n\n";
    Other target;
    // The target differs from the chunk in a parameter, 0.5 against 0.25, and in an option, so a
    // load that applied even a part before failing would change the bytes saved afterwards.
    target.plugin->gain.SetNormalized(0.5);
    target.plugin->m_options.smartBypass = 0;
    const std::string before = SaveChunk(target.adapter);
    for (const Case& c : cases)
    {
        // A new recorder for each case makes the count below that of one load: exactly one
        // message, neither none nor one per failed reader.
        YMessageRecorder messages;
        EXPECT_FALSE(LoadChunk(target.adapter, c.bytes)) << c.what;
        ASSERT_EQ(messages.Texts().size(), 1u) << c.what;
        const std::string& shown = messages.Texts()[0];
        EXPECT_EQ(shown.substr(0, heading.size()), heading) << c.what;
        // Some reason must follow the heading even where its wording is not fixed by the table.
        EXPECT_GT(shown.size(), heading.size()) << c.what;
        if (c.message != nullptr)
        {
            EXPECT_EQ(shown, heading + c.message) << c.what;
        }
        EXPECT_EQ(SaveChunk(target.adapter), before) << c.what;
        EXPECT_DOUBLE_EQ(target.plugin->gain.GetNormalized(), 0.5) << c.what;
    }
}

TEST_F(StateChunkTest, AForeignRootNameIsAppliedAllTheSame)
{
    // The root is neither the plug-in's own "TestPluginsettings" nor a name ending in "settings",
    // so the load must go by the content and not compare the root name.
    YXMLNode document(nullptr, YString("SomethingElse"));
    plugin->StoreLock(YStoreContext{YStoreContext::kSave, &document});
    YMemoryStream stream;
    document.Save(stream, true);
    const std::string chunk(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
    Other other;
    ASSERT_TRUE(LoadChunk(other.adapter, chunk));
    EXPECT_DOUBLE_EQ(other.plugin->mix.GetNormalized(), 0.75);
}

TEST_F(StateChunkTest, AFailureWhileApplyingPutsEverythingBack)
{
    const std::string chunk = SaveChunk(adapter);
    Other target;
    target.plugin->gain.SetNormalized(0.5);
    // Puts one entry on the undo history, which a successful load would remove. The count of 1 at
    // the end shows that the failed load left it alone.
    target.plugin->UndoStoreSettings(true);
    const std::string before = SaveChunk(target.adapter);
    // Makes the load throw in its global part, with "broken section" as the reason. By then the
    // gain has already taken the chunk's 0.25.
    target.plugin->failGlobalLoad = true;
    YMessageRecorder messages;
    EXPECT_FALSE(LoadChunk(target.adapter, chunk));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Error loading plugin settings for Test Plugin.\n\nbroken section");
    target.plugin->failGlobalLoad = false;
    // The parameters were read before the failing step; they are back at their old values.
    EXPECT_DOUBLE_EQ(target.plugin->gain.GetNormalized(), 0.5);
    EXPECT_EQ(SaveChunk(target.adapter), before);
    // Nothing was loaded, so the history is kept.
    EXPECT_EQ(target.plugin->GetUndoHistory().Count(), 1);
}

TEST_F(StateChunkTest, NoMessageIsShownWhileALockIsHeld)
{
    // The message hook and the thread capture nothing, so they reach the plug-in and the count
    // through statics. Both are set anew on every run, since statics outlive the test.
    static YStatePlugin* s_plugin = nullptr;
    static std::atomic<int> s_busy{0};
    s_plugin = plugin;
    s_busy = 0;
    YMessageRecorder::s_onShow = [] {
        // Another thread (the audio thread) must find both locks free while a message shows.
        std::thread audio([] {
            // The try has to come from a thread other than the loading one: a lock that its holder
            // may enter again would look free from the loading thread even while held.
            for (YLock* lock : {&s_plugin->GetProcessingLock(), &s_plugin->GetEventLock()})
            {
                if (lock->Lock(false))
                    lock->Unlock();
                else
                    ++s_busy;
            }
        });
        // Joining inside the hook keeps the message up until both locks have been tried and makes
        // the count final before the load goes on.
        audio.join();
    };
    YMessageRecorder messages;
    plugin->failGlobalLoad = true;
    EXPECT_FALSE(LoadChunk(adapter, SaveChunk(adapter)));
    // The empty chunk fails while being read and the one before it while being applied, so both
    // ways to a message are covered.
    EXPECT_FALSE(LoadChunk(adapter, std::string()));
    // The hook is static and would otherwise run for messages in later tests, reaching for a
    // plug-in that is gone by then.
    YMessageRecorder::s_onShow = nullptr;
    // Without this count the test would pass even if no message was shown, because the hook would
    // never run and the busy count would stay at 0.
    EXPECT_EQ(messages.Texts().size(), 2u);
    EXPECT_EQ(s_busy.load(), 0);
}

TEST_F(StateChunkTest, ALoadEmptiesTheUndoHistoryAndTellsTheHostItsValuesChanged)
{
    const std::string chunk = SaveChunk(adapter);
    plugin->UndoStoreSettings(true);
    ASSERT_EQ(plugin->GetUndoHistory().Count(), 1);
    const int32_t index = plugin->GetParameterIndex(&plugin->gain);
    ASSERT_GE(index, 0);
    // The host last heard 0 for the parameter.
    plugin->gain.SetNormalized(0.0);
    plugin->GetParameterRecord(index).lastSent = 0.0;
    const int32_t setupsBefore = plugin->setups;
    // Throws away the calls recorded so far, so that the loop below sees only those made by the
    // load.
    adapter.Take();
    ASSERT_TRUE(LoadChunk(adapter, chunk));
    EXPECT_EQ(plugin->GetUndoHistory().Count(), 0);
    // The chunk moves only a value: the set-up in force stays (see the next test).
    EXPECT_EQ(plugin->setups, setupsBefore);
    EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25);
    // The host's own restore: it hears that values changed, and of no edit.
    bool restored = false;
    for (const std::string& call : adapter.Take())
    {
        restored = restored || call == "restored";
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the call begins with the word and any other result that it does not.
        EXPECT_NE(call.rfind("value ", 0), 0u) << call;
        EXPECT_NE(call.rfind("begin ", 0), 0u) << call;
    }
    EXPECT_TRUE(restored);
    // The record of what the host last heard moves from 0 to 0.25 along with the parameter. Left
    // at 0, it would still differ from the value the host has just been told to read again.
    EXPECT_DOUBLE_EQ(plugin->GetParameterRecord(index).lastSent, 0.25);
    // The latency goes to the host at the next tick even though it did not change.
    adapter.OnTimer();
    bool latency = false;
    for (const std::string& call : adapter.Take())
        latency = latency || call.rfind("latency ", 0) == 0;
    EXPECT_TRUE(latency);
    // The history is empty by now, so there is no step to take and the loaded value stays.
    plugin->Undo();
    EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25);
}


// A load sets the plug-in up again only when it changes more than parameter values: a setting, or
// the oversampling factor the choices give. Values alone reach the processing with the next block,
// and the delays keep what they hold.
TEST_F(StateChunkTest, ALoadSetsUpOnlyWhenItChangesMoreThanValues)
{
    const struct
    {
        const char* name;
        std::function<void(YStatePlugin&)> change;
        bool setsUp;
    } cases[] = {
        {"the same state", [](YStatePlugin&) {}, false},
        {"values moved", [](YStatePlugin& p) { p.gain.SetNormalized(0.5); p.mix.SetNormalized(0.1); }, false},
        {"the channel mode", [](YStatePlugin& p) { p.m_channelModeSetting = 1; }, true},
        {"the oversampling choice", [](YStatePlugin& p) { p.m_oversamplingNormal.Value().Reference().Set(0); }, true},
    };
    const std::string chunk = SaveChunk(adapter);
    for (const auto& c : cases)
    {
        // Each load brings the chunk's state back, channel mode 0 and oversampling choice 3
        // included, so every case starts from the same state and needs no reset of its own.
        c.change(*plugin);
        const int32_t before = plugin->setups;
        ASSERT_TRUE(LoadChunk(adapter, chunk)) << c.name;
        // Only whether a set-up ran is compared, not how many: a load may run more than one
        // without failing here.
        EXPECT_EQ(plugin->setups > before, c.setsUp) << c.name;
        EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25) << c.name;
        EXPECT_EQ(plugin->m_channelModeSetting, 0) << c.name;
    }
}
// An undo document is set up as a load is: again only when it changes more than parameter values.
// A step of values alone keeps the set-up, and its values reach the processing with the next block.
TEST(YAudioPluginUndoDocumentTest, SetsUpOnlyWhenItChangesMoreThanValues)
{
    /// Stores a setting of its own after the core's, and notes the gain each update reads.
    class UpdatingPlugin : public YStatePlugin
    {
    public:
        void Store(const YStoreContext& context) override
        {
            YStatePlugin::Store(context);
            const YHashedName key = YHashedName::FromLiteral("Shape");
            if (context.IsSaving())
                context.m_node->SetAttribute(key, YVariant(shape));
            else if (context.m_node->HasAttribute(key))
                shape = context.m_node->GetAttribute().GetInt();
        }
        void UpdateParameters() override { updatedGain = gain.GetNormalized(); }
        int32_t shape = 0;
        double updatedGain = -1.0;
    };
    YRecordingAdapter adapter;
    auto* plugin = new UpdatingPlugin;
    adapter.AttachPlugin(plugin, YString("Host"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    plugin->m_options.sleepOnSilence = 0;
    plugin->gain.SetNormalized(0.25);
    const struct
    {
        const char* name;
        std::function<void(UpdatingPlugin&)> change;
        bool setsUp;
    } cases[] = {
        {"the same state", [](UpdatingPlugin&) {}, false},
        {"values moved", [](UpdatingPlugin& p) { p.gain.SetNormalized(0.5); p.mix.SetNormalized(0.1); }, false},
        {"a setting", [](UpdatingPlugin& p) { p.shape = 3; }, true},
        {"a setting and values", [](UpdatingPlugin& p) { p.shape = 2; p.gain.SetNormalized(0.75); }, true},
    };
    // Two channels of 64 samples, as many as SetChannelCounts announced and as each ProcessAudio
    // call below asks for.
    std::vector<float> in[2] = {std::vector<float>(64, 0.25f), std::vector<float>(64, 0.25f)};
    std::vector<float> out[2] = {std::vector<float>(64), std::vector<float>(64)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (const auto& c : cases)
    {
        plugin->ClearUndoHistory();
        // The first snapshot holds gain 0.25 and shape 0, the second the changed state, for
        // instance shape 3. Clearing the history before them keeps snapshots of the previous case
        // out of the two undo steps.
        plugin->UndoStoreSettings(true);
        c.change(*plugin);
        plugin->UndoStoreSettings(true);
        // Back to the newest snapshot first, then the step under test loads the first.
        plugin->Undo();
        // This block takes up whatever the first undo left pending, so the set-ups and the update
        // counted from here on belong to the second undo alone.
        adapter.ProcessAudio(inputs, outputs, 64);
        const int32_t before = plugin->setups;
        // A normalised gain is never negative, so the 0.25 expected below can only have been noted
        // by an update that ran after this line.
        plugin->updatedGain = -1.0;
        plugin->Undo();
        EXPECT_EQ(plugin->setups > before, c.setsUp) << c.name;
        EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 0.25) << c.name;
        EXPECT_EQ(plugin->shape, 0) << c.name;
        // Where no set-up runs, this block has to fetch the values itself: in "values moved" the
        // undo takes the gain from 0.5 to 0.25, and the update must read the latter.
        adapter.ProcessAudio(inputs, outputs, 64);
        EXPECT_DOUBLE_EQ(plugin->updatedGain, 0.25) << c.name;
    }
}

TEST_F(StateChunkTest, AFailedSaveIsReportedAndWritesNothing)
{
    class Failing : public YStatePlugin
    {
    public:
        void StoreGlobal(const YStoreContext&) override
        {
            throw YException(YString::FromLiteral("Failing::StoreGlobal"), YString("disk full"), 0);
        }
    };
    YRecordingAdapter failingAdapter;
    failingAdapter.AttachPlugin(new Failing, YString("Host"));
    YMessageRecorder messages;
    // The exception does not leave the save, and the caller gets no bytes at all instead of the
    // part that was stored before the failure.
    EXPECT_TRUE(SaveChunk(failingAdapter).empty());
    ASSERT_EQ(messages.Texts().size(), 1u);
    // Only the exception's own text follows the heading; the place it names, Failing::StoreGlobal,
    // is not shown to the user.
    EXPECT_EQ(messages.Texts()[0], "Error saving plugin settings for Test Plugin.\n\ndisk full");
}

TEST_F(StateChunkTest, APassRestoresItsBitsAndCounters)
{
    YXMLNode document(nullptr, YString("settings"));
    plugin->StoreLock(YStoreContext{YStoreContext::kSave, &document});
    EXPECT_FALSE(plugin->IsStoreInProgress());
    // A context without the save bit is a load, so the same document is now read back and both
    // kinds of pass are checked.
    plugin->StoreLock(YStoreContext{0, &document});
    EXPECT_FALSE(plugin->IsStoreInProgress());
    // Each pass must give back what it took. A count left over would make every later pass start
    // one higher and never return to 0.
    EXPECT_EQ(plugin->m_inUseCounter.load(), 0);
    EXPECT_EQ(plugin->m_loadDepth, 0);
    EXPECT_EQ(plugin->m_setupFlags & YAudioPluginBase::kSetupOrderDeferred, 0);
}

} // namespace

namespace
{

TEST(EditorSizeTest, TheStoredSizeIsScaledKeptAboveTheMinimumAndWithinTheWorkArea)
{
    struct Case
    {
        int32_t storedWidth, storedHeight;
        double scale;
        bool keepMinimum;
        int32_t minimumWidth, minimumHeight;
        // The right and bottom edges belong to the area: 100 to 1099 is 1000 wide and 50 to 849 is
        // 800 high. The fourth case scales to 1200 x 900 and is cut to that.
        YScreenRect area;
        int32_t width, height;
    };
    // The first three cases scale 800 x 600 by 1.5 to 1200 x 900. The minimum of 1300 x 950 raises
    // this only when keepMinimum is set; otherwise it is passed over.
    const Case cases[] = {
        {800, 600, 1.5, true, 0, 0, {0, 0, 1919, 1079}, 1200, 900},
        {800, 600, 1.5, true, 1300, 950, {0, 0, 1919, 1079}, 1300, 950},
        {800, 600, 1.5, false, 1300, 950, {0, 0, 1919, 1079}, 1200, 900},
        {800, 600, 1.5, true, 0, 0, {100, 50, 1099, 849}, 1000, 800},
        {333, 333, 1.25, false, 0, 0, {0, 0, 1919, 1079}, 416, 416}, // 416.25 rounds down
        {335, 101, 1.5, false, 0, 0, {0, 0, 1919, 1079}, 503, 152},  // 502.5 and 151.5 round up
    };
    for (const Case& c : cases)
    {
        YStatePlugin plugin;
        YRecordingEditor window("editor");
        window.styleScale = c.scale;
        window.minimumWidth = c.minimumWidth;
        window.minimumHeight = c.minimumHeight;
        // The window starts locked, so the check below shows that applying a size releases the
        // lock.
        window.sizeLocked = true;
        window.workArea = c.area;
        plugin.m_mainWindow = &window;
        plugin.m_editorWidth = c.storedWidth;
        plugin.m_editorHeight = c.storedHeight;
        plugin.m_editorSizePending = true;
        plugin.ApplyEditorSize(c.keepMinimum);
        EXPECT_EQ(window.GetWidth(), c.width) << c.storedWidth << " x " << c.scale;
        EXPECT_EQ(window.GetHeight(), c.height) << c.storedHeight << " x " << c.scale;
        EXPECT_FALSE(window.sizeLocked);
        EXPECT_FALSE(plugin.m_editorSizePending);
    }
}

TEST(EditorSizeTest, NothingWithoutAWindowOrAStoredSize)
{
    YStatePlugin plugin;
    plugin.m_editorSizePending = true;
    plugin.ApplyEditorSize(true);
    // With no window the size cannot be used yet, so the request stays open for an editor that
    // comes later.
    EXPECT_TRUE(plugin.m_editorSizePending);
    YRecordingEditor window("editor");
    window.SetSize(10, 20);
    plugin.m_mainWindow = &window;
    // One side at 0 is enough to count as no stored size, even with a height of 600: the window
    // keeps its width of 10 and the request stays open.
    plugin.m_editorWidth = 0;
    plugin.m_editorHeight = 600;
    plugin.ApplyEditorSize(true);
    EXPECT_EQ(window.GetWidth(), 10);
    EXPECT_TRUE(plugin.m_editorSizePending);
}

TEST(EditorSizeTest, ALoadAppliesAPendingSizeToABuiltEditor)
{
    YRecordingAdapter adapter;
    auto* plugin = new YStatePlugin;
    adapter.AttachPlugin(plugin, YString("Host"));
    YRecordingEditor window("editor");
    plugin->m_mainWindow = &window;
    plugin->m_editorWidth = 640;
    plugin->m_editorHeight = 480;
    plugin->m_editorSizePending = true;
    const std::string chunk = SaveChunk(adapter);
    ASSERT_TRUE(LoadChunk(adapter, chunk));
    EXPECT_EQ(window.GetWidth(), 0); // the editor is not built yet
    // The same chunk is loaded twice and only this flag differs, so it alone decides that the
    // second load resizes the window.
    plugin->m_editorBuilt = true;
    ASSERT_TRUE(LoadChunk(adapter, chunk));
    EXPECT_EQ(window.GetWidth(), 640);
    EXPECT_EQ(window.GetHeight(), 480);
    EXPECT_FALSE(plugin->m_editorSizePending);
    // The window is declared after the adapter and so is destroyed first; the plug-in must let go
    // of the pointer before that.
    plugin->m_mainWindow = nullptr;
}

TEST(MissingResourcesTest, TheOutermostLoadListsThemOnceTheLocksAreFree)
{
    // A plug-in whose settings name two sample files that cannot be found.
    class SamplePlugin : public YStatePlugin
    {
    public:
        void StoreGlobal(const YStoreContext& context) override
        {
            YStatePlugin::StoreGlobal(context);
            // Names are added only on a load, so the save that makes the chunk reports nothing
            // although the files are already missing then.
            if (!context.IsSaving() && missing)
            {
                AddMissingResource(YString("Samples/kick.wav"));
                AddMissingResource(YString("Samples/snare.wav"));
            }
        }
        bool missing = true;
    };
    YRecordingAdapter adapter;
    auto* plugin = new SamplePlugin;
    adapter.AttachPlugin(plugin, YString("Host"));
    const std::string chunk = SaveChunk(adapter);

    struct Shown
    {
        std::u16string title;
        std::u16string message;
        std::u16string first;
        int32_t firstIcon;
        std::u16string second;
        bool locksFree;
    };
    std::vector<Shown> shown;
    YScopedDialogs dialogs([&](const YHeadlessDialogs::Ask& ask) {
        EXPECT_EQ(ask.kind, YHeadlessDialogs::Kind::kMessageWithButtons);
        EXPECT_EQ(ask.buttons.size(), 2u);
        // The locks are asked about inside the handler because they have to be free while the
        // dialog is open, not merely once the load has returned.
        shown.push_back({ask.title.ToStdU16(), ask.text.ToStdU16(), ask.buttons.at(0).text.ToStdU16(),
                         ask.buttons.at(0).icon, ask.buttons.at(1).text.ToStdU16(), !plugin->HoldsPluginLocks()});
        return 1;
    });
    ASSERT_TRUE(LoadChunk(adapter, chunk));
    // One dialog covers both files: the names are gathered during the load and then listed
    // together, one to a line.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, u"Errors");
    EXPECT_EQ(shown[0].message,
              u"Could not find following resources. Please make sure the plugin and resources are properly installed "
              u"and paths to samples and other resources are set correctly. The engine will now search for the "
              u"missing files, just in case you moved them manually.\n\nSamples/kick.wav\nSamples/snare.wav");
    EXPECT_EQ(shown[0].first, u"Find");
    EXPECT_EQ(shown[0].firstIcon, 121);
    EXPECT_EQ(shown[0].second, u"") << "the second button keeps the dialog's own word, \"Cancel\"";
    EXPECT_TRUE(shown[0].locksFree);

    // The list is emptied with the report: a load that misses nothing shows nothing.
    plugin->missing = false;
    ASSERT_TRUE(LoadChunk(adapter, chunk));
    EXPECT_EQ(shown.size(), 1u);
}

} // namespace
