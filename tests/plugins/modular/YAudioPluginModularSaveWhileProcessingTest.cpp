#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include "runtime/streams/YMemoryStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A save takes no lock: it runs while the audio thread processes blocks, and so it only reads
// the plug-in, its processors and their modules.

TEST(YAudioPluginModularSaveWhileProcessing, ASaveAmongBlocksReadsOnlyAndWritesTheSameDocument)
{
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "Gain");
        m.Put(0, 1, "Delay 16");
    });
    host.Level(0.25f);
    host.Run();
    const std::string between = SaveChunk(host.adapter);

    // The blocks go on until a few saves have run among them, however the threads are scheduled.
    std::atomic<bool> done{false};
    std::atomic<int32_t> saves{0};
    std::thread audio([&] {
        for (int32_t b = 0; b < 1500 || saves.load() < 4; ++b)
            host.Run();
        done = true;
    });
    std::vector<std::string> among;
    while (!done.load()) {
        among.push_back(SaveChunk(host.adapter));
        saves.fetch_add(1);
    }
    audio.join();

    ASSERT_FALSE(among.empty());
    for (const std::string& chunk : among)
        ASSERT_EQ(chunk, between);
    EXPECT_EQ(SaveChunk(host.adapter), between);
    // The blocks went on processing: the chain's gain of 1 after its delay gives the level back.
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 0.25f);
}

// A processor whose fields lie beyond what a load gives (70 banks, the 81st current, a mute byte
// of 2) is saved in the normal form a load reads back (64 banks, the last one current, mute 1),
// and the save leaves the processor's fields as they were.
TEST(YAudioPluginModularSaveWhileProcessing, ASaveWritesTheNormalFormWithoutChangingTheProcessor)
{
    YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Gain"); });
    YAudioPluginModular::Processor& processor = *host.plugin->GetCell(0, 0);
    processor.m_bankCount = 70;
    processor.m_currentBank = 80;
    processor.m_mute = 2;
    const std::size_t banks = processor.m_banks.size();
    const std::string chunk = SaveChunk(host.adapter);

    auto root = std::make_unique<YXMLNode>();
    YMemoryStream stream;
    stream.Attach(chunk.data(), static_cast<int64_t>(chunk.size()));
    root->Load(stream);
    YXMLNode* const element = root->FindSubItem(YString("Plugins").Ref())->GetFirstChild();
    ASSERT_NE(element, nullptr);
    const auto attribute = [&](const char* key) {
        return element->GetRequiredAttribute(YXMLAttributeKey::FromLiteral(key)).GetInt();
    };
    EXPECT_EQ(attribute("BankCount"), 64);
    EXPECT_EQ(attribute("CurrentBank"), 63);
    EXPECT_EQ(attribute("Mute"), 1);
    EXPECT_TRUE(element->HasSubItem(YString("Bank63").Ref()));
    EXPECT_FALSE(element->HasSubItem(YString("Bank64").Ref()));

    EXPECT_EQ(processor.m_bankCount, 70);
    EXPECT_EQ(processor.m_currentBank, 80);
    EXPECT_EQ(processor.m_mute, 2);
    EXPECT_EQ(processor.m_banks.size(), banks);
}
