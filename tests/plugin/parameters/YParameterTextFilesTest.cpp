#include "parameters/classes/YParameterText.h"
#include "runtime/files/YFileTypeList.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kNoOffset = 2147483647;

/// A plug-in whose one host parameter picks a sample file below the user's "Samples" folder.
class YSamplePlugin : public YTestPlugin
{
public:
    explicit YSamplePlugin(const YFileTypeList& types)
    {
        sample.Init(this, YString("Sample"), YString(), YString(), YString("kit/c.wav"),
                    YParameterText::Kind::FileSelector, YString("C:/home/ana/Samples"), &types);
    }

    YParameterText sample;
};

/// A plug-in attached to its own host adapter at 48 kHz, as a host runs it.
struct YSampleHost
{
    explicit YSampleHost(const YFileTypeList& types) : plugin(new YSamplePlugin(types))
    {
        adapter.AttachStereo(plugin);
        for (auto& channel : in)
            channel.assign(64, 0.125f);
        for (auto& channel : out)
            channel.assign(64, 0.0f);
    }

    int32_t Index() { return plugin->FindParameter(YString("Sample")); }

    void Run(int32_t blocks = 1)
    {
        for (int32_t b = 0; b < blocks; ++b)
        {
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, 64);
        }
    }

    /// A host value sent from a thread of its own, as a host's automation does.
    void AutomateFromOtherThread(double value)
    {
        std::thread([&] { plugin->SetParameterFromHost(kNoOffset, Index(), value); }).join();
    }

    YRecordingAdapter adapter;
    YSamplePlugin* plugin;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

std::vector<std::string> Names(const YStringArray& list)
{
    std::vector<std::string> names;
    for (const YString& name : list)
        names.push_back(Utf8(name));
    return names;
}

/// Everything below a folder, with each file's bytes.
std::set<std::string> Snapshot(const std::filesystem::path& root)
{
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        entries.insert(entry.path().string() + (entry.is_regular_file() ? std::string(":").append(std::to_string(entry.file_size())) : std::string()));
    return entries;
}

/// A scratch user "ana" with a kit of five samples, a text file, a sub folder and a pipe named
/// like a sample.
class TextParameterFilesTest : public ScratchUserTest
{
protected:
    void SetUp() override
    {
        ScratchUserTest::SetUp();
        types.Add(YString("Audio"), YString("wav"));
        std::filesystem::create_directories(Native("home/ana/Samples/kit/sub"));
        std::filesystem::create_directories(Native("home/ana/Samples/other"));
        for (const char* name : {"e.wav", "a.wav", "c.wav", "b.wav", "d.wav"})
            WriteFile(std::string("home/ana/Samples/kit/") + name, name);
        WriteFile("home/ana/Samples/kit/notes.txt", "notes");
        WriteFile("home/ana/Samples/kit/sub/z.wav", "z");
        WriteFile("home/ana/Samples/other/x.wav", "x");
        WriteFile("home/ana/secret.wav", "secret");
        ASSERT_EQ(mkfifo(Native("home/ana/Samples/kit/pipe.wav").c_str(), 0600), 0);
    }

    YFileTypeList types;
};

} // namespace

TEST_F(TextParameterFilesTest, TheHostStepsThroughTheFolderAndTheStateKeepsThePick)
{
    YSampleHost host(types);
    YParameterText& sample = host.plugin->sample;
    ASSERT_GE(host.Index(), 0);
    // Regular files of the types only, in natural order; the text's file is the current one.
    EXPECT_EQ(Names(sample.GetFileList()), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}));
    EXPECT_DOUBLE_EQ(sample.GetNormalized(), 0.5);
    EXPECT_EQ(Utf8(sample.FormatNormalized(0.0)), "a");
    EXPECT_EQ(Utf8(sample.FormatNormalized(0.76)), "d");

    // Host values between blocks and during them: rint(4 x) picks the file.
    struct Case
    {
        double value;
        const char* text;
        double normalized;
    };
    const Case cases[] = {{0.75, "kit/d.wav", 0.75}, {0.1, "kit/a.wav", 0.0}, {1.0, "kit/e.wav", 1.0},
                          {0.37, "kit/b.wav", 0.25}, {-3.0, "kit/a.wav", 0.0}};
    for (const Case& c : cases)
    {
        host.AutomateFromOtherThread(c.value);
        host.Run();
        EXPECT_EQ(Utf8(sample.GetText()), c.text) << c.value;
        EXPECT_DOUBLE_EQ(sample.GetNormalized(), c.normalized) << c.value;
    }
    host.AutomateFromOtherThread(0.75);
    host.Run();
    EXPECT_EQ(Utf8(sample.GetDisplayText()), "d");
    EXPECT_EQ(Utf8(sample.GetFilePath()), "C:/home/ana/Samples/kit/d.wav");

    // The pick survives a state save and load, and so does a custom path.
    YSampleHost other(types);
    ASSERT_TRUE(LoadChunk(other.adapter, SaveChunk(host.adapter)));
    EXPECT_EQ(Utf8(other.plugin->sample.GetText()), "kit/d.wav");
    EXPECT_DOUBLE_EQ(other.plugin->sample.GetNormalized(), 0.75);
    EXPECT_FALSE(other.plugin->sample.IsCustomPath());

    sample.SetCustomPath(true);
    sample.SetText(YString("C:/home/ana/Samples/other/x.wav"));
    ASSERT_TRUE(LoadChunk(other.adapter, SaveChunk(host.adapter)));
    EXPECT_TRUE(other.plugin->sample.IsCustomPath());
    EXPECT_EQ(Names(other.plugin->sample.GetFileList()), std::vector<std::string>{"x.wav"});
    EXPECT_EQ(Utf8(other.plugin->sample.GetFilePath()), "C:/home/ana/Samples/other/x.wav");
}

TEST_F(TextParameterFilesTest, TheFolderIsListedOnlyWhenTheTextMovesToAnotherFolder)
{
    YSampleHost host(types);
    YParameterText& sample = host.plugin->sample;
    // A file that arrives later is not seen by automation: no host value reads the disk.
    WriteFile("home/ana/Samples/kit/f.wav", "f");
    host.AutomateFromOtherThread(1.0);
    host.Run();
    EXPECT_EQ(Utf8(sample.GetText()), "kit/e.wav");
    EXPECT_EQ(sample.GetFileList().Count(), 5);
    // Another file of the same folder keeps the list; another folder lists again.
    sample.SetText(YString("kit/a.wav"));
    EXPECT_EQ(sample.GetFileList().Count(), 5);
    sample.SetText(YString("other/x.wav"));
    EXPECT_EQ(Names(sample.GetFileList()), std::vector<std::string>{"x.wav"});
    sample.SetText(YString("kit/a.wav"));
    EXPECT_EQ(sample.GetFileList().Count(), 6);
    host.AutomateFromOtherThread(1.0);
    host.Run();
    EXPECT_EQ(Utf8(sample.GetText()), "kit/f.wav");
}

TEST_F(TextParameterFilesTest, CraftedTextsNameNothingOutsideTheirFolder)
{
    struct Case
    {
        const char* text;
        bool custom;
        bool listed; ///< the folder it names is listed
    };
    // Relative texts that leave the base folder name nothing; a custom path names what it says,
    // but only a regular file is offered for opening (never the pipe).
    const Case cases[] = {
        {"../secret.wav", false, false},       {"kit/../../secret.wav", false, false},
        {"C:/home/ana/secret.wav", false, false}, {"/home/ana/secret.wav", false, false},
        {"kit/./a.wav", false, false},         {"kit\\..\\..\\secret.wav", false, false},
        {"kit/pipe.wav", false, true},         {"C:/home/ana/Samples/kit/pipe.wav", true, true},
        {"kit/sub", false, true},
    };
    const auto before = Snapshot(Native("home/ana/Samples"));
    for (const Case& c : cases)
    {
        YSampleHost source(types);
        source.plugin->sample.SetCustomPath(c.custom);
        source.plugin->sample.SetText(YString(c.text));
        const std::string chunk = SaveChunk(source.adapter);

        YSampleHost host(types);
        ASSERT_TRUE(LoadChunk(host.adapter, chunk)) << c.text;
        YParameterText& sample = host.plugin->sample;
        EXPECT_EQ(Utf8(sample.GetText()), c.text);
        EXPECT_EQ(sample.GetFilePath(), YString()) << c.text;
        EXPECT_EQ(sample.GetFileList().Count(), c.listed ? 5 : 0) << c.text;
        if (!c.listed)
        {
            EXPECT_EQ(Utf8(sample.FormatNormalized(0.5)), "Undefined");
            host.AutomateFromOtherThread(0.5);
            host.Run();
            EXPECT_EQ(Utf8(sample.GetText()), c.text);
        }
    }
    EXPECT_EQ(Snapshot(Native("home/ana/Samples")), before);
    EXPECT_EQ(ReadFile("home/ana/secret.wav"), "secret");
}

TEST_F(TextParameterFilesTest, AutomationAgainstTheMainThreadKeepsTheTextOneOfTheFiles)
{
    YSampleHost host(types);
    YParameterText& sample = host.plugin->sample;
    const int32_t index = host.Index();
    std::atomic<bool> stop{false};
    std::thread automation([&] {
        for (int32_t k = 0; !stop.load(); ++k)
            host.plugin->SetParameterFromHost(kNoOffset, index, (k % 5) / 4.0);
    });
    const std::set<std::string> allowed = {"kit/a.wav", "kit/b.wav", "kit/c.wav", "kit/d.wav", "kit/e.wav",
                                           "other/x.wav"};
    for (int32_t i = 0; i < 200; ++i)
    {
        // The "other" folder holds one file, so once the text moves there no host value can move
        // it: the user's text must be the one read back, never a pick from the folder it left.
        const bool other = i % 2 == 0;
        sample.SetText(YString(other ? "other/x.wav" : "kit/c.wav"));
        host.Run();
        const std::string text = Utf8(sample.GetText());
        EXPECT_TRUE(allowed.count(text) == 1) << text;
        if (other)
        {
            EXPECT_EQ(text, "other/x.wav");
        }
        const double n = sample.GetNormalized();
        EXPECT_TRUE(n >= 0.0 && n <= 1.0);
    }
    stop = true;
    automation.join();
}

TEST_F(TextParameterFilesTest, ABlockThatTakesAHostValueNeverAllocates)
{
    if (!YAllocationCounter::Available())
        GTEST_SKIP() << "allocations are only observed under the address sanitizer";
    YSampleHost host(types);
    host.Run(2);
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {{0.0, "kit/a.wav"}, {1.0, "kit/e.wav"}, {0.5, "kit/c.wav"}};
    for (const Case& c : cases)
    {
        host.plugin->SetParameterFromHost(kNoOffset, host.Index(), c.value);
        float* inputs[2] = {host.in[0].data(), host.in[1].data()};
        float* outputs[2] = {host.out[0].data(), host.out[1].data()};
        YAllocationCounter::Start();
        host.adapter.ProcessAudio(inputs, outputs, 64);
        EXPECT_EQ(YAllocationCounter::Stop(), 0) << c.value;
        EXPECT_EQ(Utf8(host.plugin->sample.GetText()), c.text);
    }
}
