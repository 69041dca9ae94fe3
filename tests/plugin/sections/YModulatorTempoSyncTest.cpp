#include "plugin/YAudioPlugin.h"

#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/sections/detail/YModulatorHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace YModulatorHost;

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kSubBlocksPerBlock = kBlock / kSubBlock;

/// The note a synced modulator follows.
struct Note
{
    int32_t length; ///< 0 "128" .. 7 "1" .. 14 "1 / 128"
    int32_t type;   ///< Straight, Triplets, Dotted, Tuplets
    int32_t count;
    double phase = 0.25;
};

/// A host's transport for its next block: tempo, and the song position when it plays.
void SetTransport(ModesHost& host, double tempo, double position = -1.0)
{
    YTransportInfo& transport = host.adapter.GetTransport();
    transport.tempo = tempo;
    transport.position = position;
    transport.flags = position >= 0.0 ? YTransportInfo::kPlaying : 0;
}

/// A host that loaded a modulator in mode "Normal" at the given rate, synced to note (or not).
std::unique_ptr<ModesHost> SyncedHost(const Note& note, bool synced = true, double frequency = 1.0)
{
    return Loaded([=](YLFO& lfo) {
        lfo.Frequency().Value().Reference().Set(frequency);
        YSyncPanel& sync = lfo.Sync();
        sync.Enabled().SetNormalized(synced ? 1.0 : 0.0);
        sync.Length().Value().Reference().Set(note.length);
        sync.Type().Value().Reference().Set(note.type);
        sync.Count().Value().Reference().Set(note.count);
        sync.Phase().SetBoth(note.phase);
    });
}

/// The Drive a full-range link gives for the modulator's curve at phase (cycles).
double DriveAt(YLFO& lfo, double phase)
{
    return 0.5 * (lfo.ShapeAt(phase - std::floor(phase)) + 1.0);
}

/// Compares the recorded Drive of each sub-block from first on with the curve at the phase
/// phases(i) of the i-th of them.
void ExpectDrives(ModesHost& host, size_t first, const std::function<double(int64_t)>& phases, const char* what)
{
    const std::vector<double>& drives = host.plugin->drives;
    ASSERT_GT(drives.size(), first) << what;
    for (size_t i = first; i < drives.size(); ++i)
    {
        const double expected = DriveAt(host.Modulator(), phases(static_cast<int64_t>(i - first)));
        ASSERT_NEAR(drives[i], expected, 1e-6) << what << " sub-block " << i;
    }
}

} // namespace

TEST(YModulatorTempoSyncTest, TheCycleLastsTheNotesAtTheHostTempo)
{
    struct Case
    {
        double tempo;
        Note note;
        double cycleSeconds; ///< from the note values at the tempo
    };
    const Case cases[] = {
        {120.0, {9, 0, 1}, 0.5},                 // a quarter note is one beat
        {120.0, {10, 1, 1}, 1.0 / 6.0},          // an eighth triplet is a third of a beat
        {90.0, {9, 0, 3}, 2.0},                  // three beats
        {150.0, {11, 2, 1}, 0.1 * 0.75},         // a sixteenth (a quarter beat) at 4/3 the rate
        {100.0, {8, 3, 2}, 2.0 * 1.2 / 1.25},    // two half notes as tuplets
        {60.0, {6, 0, 1}, 8.0},                  // "2": two whole notes
        {200.0, {14, 0, 1}, 0.3 / 32.0},         // a 1/128 note
    };
    for (const Case& c : cases)
    {
        auto host = SyncedHost(c.note, true, 7.0);
        // The host stops: the phase runs free from the curve's start at the synced rate.
        const int32_t blocks = 40;
        for (int32_t b = 0; b < blocks; ++b)
        {
            SetTransport(*host, c.tempo);
            host->RunBlock(Silence());
        }
        const double cycleSamples = c.cycleSeconds * kRate;
        ASSERT_EQ(host->plugin->drives.size(), static_cast<size_t>(blocks * kSubBlocksPerBlock));
        ExpectDrives(*host, 0, [&](int64_t i) { return 1.0 + i * kSubBlock / cycleSamples; }, "free");
    }
}

TEST(YModulatorTempoSyncTest, APlayingHostPlacesThePhaseOnItsSongPosition)
{
    // A dotted eighth: 8 x 4/3 cycles per whole note, a cycle every 3/8 beat; offset 0.6 cycles.
    const Note note{10, 2, 1, 0.6};
    auto host = SyncedHost(note);
    const double tempo = 132.0;
    const double start = 17.3;
    const double beatsPerBlock = kBlock * tempo / (60.0 * kRate);
    for (int32_t b = 0; b < 30; ++b)
    {
        SetTransport(*host, tempo, start + b * beatsPerBlock);
        host->RunBlock(Silence());
    }
    const double beatsPerSubBlock = kSubBlock * tempo / (60.0 * kRate);
    ExpectDrives(*host, 0, [&](int64_t i) { return (start + i * beatsPerSubBlock) / 0.375 + 0.6; }, "playing");

    // The same host with the switch off runs at its Frequency wherever the song is.
    host->Modulator().Sync().Enabled().SetNormalized(0.0);
    const double phase = host->Modulator().GetPhase();
    const size_t first = host->plugin->drives.size();
    for (int32_t b = 0; b < 10; ++b)
    {
        SetTransport(*host, tempo, 3.0 + b * beatsPerBlock);
        host->RunBlock(Silence());
    }
    ExpectDrives(*host, first, [&](int64_t i) { return phase + i * kSubBlock * 1.0 / kRate; }, "off");
}

TEST(YModulatorTempoSyncTest, APlayingHostKeepsThePhaseOnItsSongPositionAcrossTempoChanges)
{
    // A quarter note as a triplet: 6 cycles per whole note, 1.5 per beat; offset 0.1 cycles.
    const Note note{9, 1, 1, 0.1};
    auto host = SyncedHost(note);
    const double tempos[] = {120.0, 97.3, 140.0, 60.0, 175.5, 133.25, 88.0};
    const int32_t blocks = 280;
    // The song position of each block's start, moved on by each block at that block's tempo.
    std::vector<double> starts, blockTempos;
    double position = 41.7;
    for (int32_t b = 0; b < blocks; ++b)
    {
        const double tempo = tempos[(b / 5) % 7];
        starts.push_back(position);
        blockTempos.push_back(tempo);
        position += kBlock * tempo / (60.0 * kRate);
    }
    YAllocationCounter::Start();
    for (int32_t b = 0; b < blocks; ++b)
    {
        SetTransport(*host, blockTempos[static_cast<size_t>(b)], starts[static_cast<size_t>(b)]);
        host->RunBlock(Silence());
    }
    EXPECT_EQ(YAllocationCounter::Stop(), 0);
    // Every sub-block sits where the song is: position x 0.25 x 6 + 0.1, whatever tempos came before.
    ExpectDrives(*host, 0,
                 [&](int64_t i) {
                     const size_t b = static_cast<size_t>(i / kSubBlocksPerBlock);
                     const double beats = starts[b] + (i % kSubBlocksPerBlock) * kSubBlock * blockTempos[b] / (60.0 * kRate);
                     return beats * 0.25 * 6.0 + 0.1;
                 },
                 "tempo changes while playing");
}

TEST(YModulatorTempoSyncTest, ATempoChangeChangesTheCycleAndNoTempoKeepsIt)
{
    // One cycle per two beats: a half note.
    auto host = SyncedHost({8, 0, 1});
    struct Stretch
    {
        double tempo;     ///< what the host reports
        double heldTempo; ///< the tempo the cycle follows
    };
    // Hosts that report no tempo, 0 or not a number leave the cycle at the length it had.
    const Stretch stretches[] = {{120.0, 120.0}, {60.0, 60.0}, {0.0, 60.0}, {kNaN, 60.0}, {-1.0, 60.0},
                                 {180.0, 180.0}, {0.0, 180.0}};
    std::vector<double> speeds;
    for (const Stretch& s : stretches)
        for (int32_t b = 0; b < 12; ++b)
            speeds.push_back(s.heldTempo / (60.0 * 2.0) / kRate);
    YAllocationCounter::Start();
    for (const Stretch& s : stretches)
        for (int32_t b = 0; b < 12; ++b)
        {
            SetTransport(*host, s.tempo);
            host->RunBlock(Silence());
        }
    EXPECT_EQ(YAllocationCounter::Stop(), 0);
    std::vector<double> phases(1, 1.0);
    for (size_t i = 0; i + 1 < speeds.size() * kSubBlocksPerBlock; ++i)
        phases.push_back(phases.back() + kSubBlock * speeds[i / kSubBlocksPerBlock]);
    ExpectDrives(*host, 0, [&](int64_t i) { return phases[static_cast<size_t>(i)]; }, "tempo changes");
}

TEST(YModulatorTempoSyncTest, AHostThatNeverGaveATempoLeavesTheFreeRate)
{
    auto synced = SyncedHost({9, 0, 1}, true, 3.0);
    auto free = SyncedHost({9, 0, 1}, false, 3.0);
    for (ModesHost* host : {synced.get(), free.get()})
        for (int32_t b = 0; b < 20; ++b)
        {
            SetTransport(*host, 0.0);
            host->RunBlock(Silence());
        }
    EXPECT_EQ(synced->plugin->drives, free->plugin->drives);
    ExpectDrives(*synced, 0, [&](int64_t i) { return 1.0 + i * kSubBlock * 3.0 / kRate; }, "no tempo");
}

TEST(YModulatorTempoSyncTest, TheEditorMovesTheNoteThroughTheSyncParameters)
{
    auto host = SyncedHost({9, 0, 1});
    YAudioPlugin& plugin = *host->plugin;
    const char* const names[] = {"Sync", "Length", "Type", "Phase", "Count"};
    int32_t indexes[5] = {};
    for (int32_t k = 0; k < 5; ++k)
    {
        YString name("Modulators - Mod 1 - ");
        name.Append(YString(names[k]));
        indexes[k] = plugin.LookupParameterName(name);
        ASSERT_GE(indexes[k], 0) << names[k];
    }
    const auto parameter = [&](int32_t k) { return plugin.GetParameterRecord(indexes[k]).parameter; };
    EXPECT_EQ(parameter(0)->GetNumber(), 110000);
    EXPECT_EQ(parameter(1)->GetNumber(), 75);
    EXPECT_EQ(parameter(2)->GetNumber(), 75);
    EXPECT_EQ(parameter(3)->GetNumber(), 75);
    EXPECT_EQ(parameter(4)->GetNumber(), 100200);
    EXPECT_EQ(parameter(1)->GetDisplayText(), YString("1 / 4"));
    EXPECT_EQ(parameter(2)->GetDisplayText(), YString("Straight"));

    SetTransport(*host, 120.0);
    host->RunBlock(Silence());
    // The panel's controls pick eighth triplets, four of them per cycle: 8 x 1.5 / 4 cycles per
    // whole note.
    const auto edit = [&](int32_t k, double normalized) {
        ASSERT_TRUE(parameter(k)->SetNormalized(normalized));
        parameter(k)->ApplyChange(true, true, true);
    };
    edit(1, (10 + 0.5) / 15.0);
    edit(2, (1 + 0.5) / 4.0);
    edit(4, 3.0 / 63.0);
    const double phase = host->Modulator().GetPhase();
    const size_t first = host->plugin->drives.size();
    for (int32_t b = 0; b < 10; ++b)
    {
        SetTransport(*host, 120.0);
        host->RunBlock(Silence());
    }
    EXPECT_EQ(host->Modulator().Sync().Length().Value().Get(), 10);
    EXPECT_EQ(host->Modulator().Sync().Type().Value().Get(), 1);
    EXPECT_EQ(host->Modulator().Sync().Count().Value().Get(), 4);
    // 3 cycles per whole note of two seconds.
    ExpectDrives(*host, first, [&](int64_t i) { return phase + i * kSubBlock * 1.5 / kRate; }, "edited note");
}

TEST(YModulatorTempoSyncTest, TheBlockAfterALoadRunsTheLoadedSettingsWithoutARamp)
{
    // The state to load: a modulator at 3 Hz, and one synced to sixteenth notes.
    struct Case
    {
        bool synced;
        double cyclesPerSecond; ///< at 120 bpm
    };
    for (const Case c : {Case{false, 3.0}, Case{true, 8.0}})
    {
        const std::string state = ModulatorState([&](YLFO& lfo) {
            lfo.Frequency().Value().Reference().Set(3.0);
            lfo.Sync().Enabled().SetNormalized(c.synced ? 1.0 : 0.0);
            lfo.Sync().Length().Value().Reference().Set(11);
        });
        // A host whose modulator runs at 1 Hz and whose host moves its rate towards 100 Hz over
        // the coming blocks, and the rate right away.
        auto host = SyncedHost({9, 0, 1}, false, 1.0);
        for (int32_t b = 0; b < 4; ++b)
        {
            SetTransport(*host, 120.0);
            host->RunBlock(Silence());
        }
        YAudioPlugin& plugin = *host->plugin;
        const int32_t frequency = plugin.LookupParameterName(YString("Modulators - Mod 1 - Frequency"));
        ASSERT_GE(frequency, 0);
        plugin.SetParameterFromHost(4000, frequency, 1.0);
        plugin.SetParameterValue(frequency, 0.9);
        ASSERT_TRUE(LoadChunk(host->adapter, state));
        const size_t first = host->plugin->drives.size();
        SetTransport(*host, 120.0);
        host->RunBlock(Silence());
        ASSERT_EQ(host->plugin->drives.size(), first + kSubBlocksPerBlock);
        // Every sub-block of the block runs the loaded rate, from the curve's start.
        EXPECT_DOUBLE_EQ(host->Modulator().Frequency().Value().Get(), 3.0);
        ExpectDrives(*host, first, [&](int64_t i) { return 1.0 + i * kSubBlock * c.cyclesPerSecond / kRate; },
                     c.synced ? "synced" : "free");
        // And the next blocks go on so.
        for (int32_t b = 0; b < 4; ++b)
        {
            SetTransport(*host, 120.0);
            host->RunBlock(Silence());
        }
        ExpectDrives(*host, first, [&](int64_t i) { return 1.0 + i * kSubBlock * c.cyclesPerSecond / kRate; },
                     "after");
    }
}
