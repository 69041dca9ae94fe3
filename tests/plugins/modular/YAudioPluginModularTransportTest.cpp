#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using YModularTestModules::TransportReader;

constexpr int32_t kMostFrames = 300;

/// One host block: the transport the host gives and the block's length.
struct HostBlock
{
    double tempo;
    double position;
    double barStart;
    int64_t samplePosition;
    int32_t numerator;
    int32_t denominator;
    double loopStart;
    double loopEnd;
    uint8_t flags;
    int32_t frames;
};

constexpr uint8_t kPlay = YTransportInfo::kPlaying;
constexpr uint8_t kChanged = YTransportInfo::kTransportChanged;
constexpr uint8_t kJumped = YTransportInfo::kPositionJumped;

/// A session's host blocks: playing on, stopping, starting again, jumping, looping, moving the
/// tempo and the signature, leaving fields out, and blocks the modular plug-in cuts in two.
std::vector<HostBlock> Session()
{
    return {
        {120.0, 0.0, 0.0, 0, 4, 4, -1.0, -1.0, 0, 128},
        {120.0, 0.0, 0.0, 0, 4, 4, -1.0, -1.0, kPlay, 128},
        {120.0, 0.32, 0.0, 128, 4, 4, -1.0, -1.0, kPlay, 128},
        {120.0, 0.64, 0.0, 256, 4, 4, 0.0, 8.0, kPlay, 300},
        {132.5, 1.39, 0.0, 556, 3, 8, 0.0, 8.0, kPlay, 64},
        {132.5, 7.5, 6.0, 620, 3, 8, 0.0, 8.0, kPlay | kChanged, 64},
        {132.5, 0.1, 0.0, 684, 3, 8, 0.0, 8.0, kPlay | kJumped, 64},
        {-1.0, -1.0, -1.0, -1, 0, 0, -1.0, -1.0, kPlay, 200},
        {-1.0, -1.0, -1.0, -1, 0, 0, -1.0, -1.0, kPlay, 300},
        {90.0, 3.5, -1.0, 1248, 7, 0, 2.0, 6.0, kPlay, 32},
        {90.0, 3.55, 0.0, 1280, 7, 4, 2.0, 6.0, 0, 32},
        {90.0, 3.55, 0.0, 1280, 7, 4, 2.0, 6.0, 0, 256},
        {90.0, 40.0, 36.0, 90000, 4, 4, -1.0, -1.0, kPlay, 300},
        {60.0, 38.5, 36.0, 90300, 4, 4, -1.0, -1.0, kPlay | kChanged | kJumped, 100},
        {60.0, -1.0, 36.0, 90400, 4, 4, -1.0, -1.0, kPlay, 100},
        {250.0, 12.0, 12.0, 95000, 4, 4, 12.0, 16.0, 0, 17},
        {250.0, 12.0, 12.0, 95000, 4, 4, 12.0, 16.0, kPlay, 256},
        {250.0, 12.1, 12.0, 95256, 4, 4, 12.0, 16.0, kPlay, 1},
    };
}

/// What changes in the chain of readers while the session runs.
struct ChainCase
{
    const char* name;
    /// Applied to the chain once it is built (before the first block).
    std::function<void(YModularTestHost&)> prepare;
    /// Applied before block b of the session.
    std::function<void(YModularTestHost&, std::size_t b)> before;
};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

::testing::AssertionResult SameRecord(const YTransportInfo& got, const YTransportInfo& expected)
{
    if (SameBits(got.tempo, expected.tempo) && SameBits(got.position, expected.position) &&
        SameBits(got.barStart, expected.barStart) && got.samplePosition == expected.samplePosition &&
        got.numerator == expected.numerator && got.denominator == expected.denominator &&
        SameBits(got.loopStart, expected.loopStart) && SameBits(got.loopEnd, expected.loopEnd) &&
        got.flags == expected.flags)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "tempo " << got.tempo << "/" << expected.tempo << ", position " << got.position << "/"
           << expected.position << ", bar " << got.barStart << "/" << expected.barStart << ", sample "
           << got.samplePosition << "/" << expected.samplePosition << ", signature " << got.numerator << "/"
           << got.denominator << " against " << expected.numerator << "/" << expected.denominator << ", loop "
           << got.loopStart << "-" << got.loopEnd << " against " << expected.loopStart << "-" << expected.loopEnd
           << ", flags " << int(got.flags) << "/" << int(expected.flags);
}

/// A reader of its own, as a host's top plug-in, given every record a module was handed: the
/// record the rules make of it, block by block.
std::vector<YTransportInfo> OnItsOwn(const std::vector<TransportReader::Seen>& seen)
{
    YRecordingAdapter adapter;
    auto* reader = new TransportReader(YTestModular::Record());
    adapter.AttachStereo(reader);
    std::vector<float> in(kMostFrames, 0.25f);
    std::vector<float> out0(kMostFrames);
    std::vector<float> out1(kMostFrames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    for (const TransportReader::Seen& s : seen)
    {
        adapter.GetTransport() = s.handed;
        adapter.ProcessAudio(inputs, outputs, s.frames);
    }
    std::vector<YTransportInfo> own;
    for (const TransportReader::Seen& s : reader->seen)
        own.push_back(s.own);
    return own;
}

} // namespace

TEST(YAudioPluginModularTransportTest, EveryModuleSeesTheRecordTheRulesMakeOfTheOneItsParentHandsIt)
{
    // A chain of modules that read the transport in their bodies, through a session of host
    // blocks. Each module's record, block by block, must be the one a plug-in of its own makes of
    // the records the module was handed: a module added while the host plays, one skipped while it
    // is bypassed (it sees no blocks then) and an oversampled one included.
    const std::vector<ChainCase> cases = {
        {"a chain at rest", [](YModularTestHost&) {}, [](YModularTestHost&, std::size_t) {}},
        {"a module oversampled",
         [](YModularTestHost& host) {
             host.plugin->GetCell(0, 1)->m_plugin->SetOversamplingFactor(2);
             host.adapter.SetupPlugin(false);
         },
         [](YModularTestHost&, std::size_t) {}},
        {"a module skipped while bypassed", [](YModularTestHost& host) { host.plugin->GetCell(0, 1)->m_dwb = 1; },
         [](YModularTestHost& host, std::size_t b) {
             YAudioPlugin& module = *host.plugin->GetCell(0, 1)->m_plugin;
             if (b == 4 || b == 12)
                 module.SetBypass(true);
             if (b == 8 || b == 16)
                 module.SetBypass(false);
         }},
        {"a module added while the host plays", [](YModularTestHost&) {},
         [](YModularTestHost& host, std::size_t b) {
             if (b == 5)
                 host.plugin->AddProcessor(0, 3, *host.plugin->FindModuleType(YString("TransportReader")), true);
         }},
    };
    const std::vector<HostBlock> session = Session();
    for (const ChainCase& c : cases)
    {
        YModularTestHost host(
            [](YTestModular& m) {
                m.Put(0, 0, "TransportReader");
                m.Put(0, 1, "TransportReader");
                m.Put(0, 2, "TransportReader");
            },
            kMostFrames);
        c.prepare(host);
        host.Level(0.25f);
        for (std::size_t b = 0; b < session.size(); ++b)
        {
            c.before(host, b);
            const HostBlock& h = session[b];
            YTransportInfo& t = host.adapter.GetTransport();
            t.tempo = h.tempo;
            t.position = h.position;
            t.barStart = h.barStart;
            t.samplePosition = h.samplePosition;
            t.numerator = h.numerator;
            t.denominator = h.denominator;
            t.loopStart = h.loopStart;
            t.loopEnd = h.loopEnd;
            t.flags = h.flags;
            float* inputs[4] = {host.in[0].data(), host.in[1].data(), host.side[0].data(), host.side[1].data()};
            float* outputs[2] = {host.out[0].data(), host.out[1].data()};
            host.adapter.ProcessAudio(inputs, outputs, h.frames);
        }
        int32_t readers = 0;
        for (int32_t row = 0; row < 4; ++row)
        {
            YAudioPluginModular::Processor* const cell = host.plugin->GetCell(0, row);
            if (!cell)
                continue;
            ++readers;
            const auto& seen = YTestModular::ModuleOf<TransportReader>(*cell).seen;
            ASSERT_GE(seen.size(), 4u) << c.name << ", row " << row;
            const std::vector<YTransportInfo> expected = OnItsOwn(seen);
            ASSERT_EQ(expected.size(), seen.size()) << c.name << ", row " << row;
            for (std::size_t i = 0; i < seen.size(); ++i)
                ASSERT_TRUE(SameRecord(seen[i].own, expected[i]))
                    << c.name << ", row " << row << ", block " << i << " it saw";
        }
        EXPECT_EQ(readers, std::string(c.name) == "a module added while the host plays" ? 4 : 3) << c.name;
    }
}
