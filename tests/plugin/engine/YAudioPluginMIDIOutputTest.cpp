#include "plugin/YAudioPlugin.h"

#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// A MIDI target that records the offsets and status bytes it receives.
class RecordingTarget : public YMIDIOutput
{
public:
    void SendMIDIEvent(int32_t offset, const uint8_t* message) override
    {
        offsets.push_back(offset);
        statuses.push_back(message[0]);
    }

    std::vector<int32_t> offsets;
    std::vector<uint8_t> statuses;
};

} // namespace

TEST(YAudioPluginMIDIOutputTest, OutputGoesToTheTargetAtTheMovedOffset)
{
    YTestPlugin plugin;
    RecordingTarget target;
    const uint8_t noteOn[4] = {0x91, 60, 100, 1};
    plugin.SendMIDIEvent(5, noteOn); // no target: nothing happens
    plugin.SetMIDITarget(&target, 128);
    plugin.SendMIDIEvent(5, noteOn);
    plugin.SendNote(7, 2, 64, 0.5, false);
    EXPECT_EQ(target.offsets, (std::vector<int32_t>{133, 135}));
    EXPECT_EQ(target.statuses, (std::vector<uint8_t>{0x91, 0x82}));
    plugin.SetMIDITarget(nullptr, 0);
    plugin.SendMIDIEvent(5, noteOn);
    EXPECT_EQ(target.offsets.size(), 2u);
}
