/*
 * Checks what DescribeEffect registers for hand-made plug-in infos by reading back the host's
 * recording objects. Components turns each recorded component into a short text, and the range
 * test compares those lists in order of registration. The second test compares the raw fields of
 * one component and then lets the host withhold its component descriptors.
 */
#include "hosts/aax/YAAXDescription.h"
#include "tests/hosts/detail/YAaxTestHost.h"

#include <gtest/gtest.h>

// The effect description for plug-ins of every channel range, bus count and MIDI capability,
// registered into the host's descriptor objects.

using namespace YAax;
using YAaxHost::Field;

namespace
{

// Members not set here stay zero, such as the MIDI output flag. The range is not checked, so empty
// ones like 1 to 0 can be passed on.
YAAXPluginInfo Info(int32_t minimum, int32_t maximum)
{
    YAAXPluginInfo info{};
    info.inputBusCount = 1;
    info.outputBusCount = 1;
    info.minimumChannelCount = minimum;
    info.maximumChannelCount = maximum;
    info.acceptsMIDIInput = 1;
    return info;
}

/// Each component as "in>out@offset", the ambisonic ones marked with "a".
std::vector<std::string> Components(const YAAXPluginInfo& info)
{
    YAaxHost::Effect effect;
    YAAXDescription::DescribeEffect(&effect, info);
    std::vector<std::string> found;
    for (const YAaxHost::Component* c : effect.components)
    {
        // Both type ids are a fixed base plus the same offset, which tells the components of one
        // effect apart.
        const int64_t offset = c->properties->Get(kPropertyNativeTypeId) - FourChar("Ostv");
        EXPECT_EQ(c->properties->Get(kPropertySecondTypeId) - 722942993, offset);
        const bool ambisonic = c->InputFormat() == 0x000E0004 || c->InputFormat() == 0x00120009 ||
                               c->InputFormat() == 0x00130010;
        found.push_back(std::to_string(StemChannelCount(c->InputFormat())) + ">" +
                        std::to_string(StemChannelCount(c->OutputFormat())) + "@" + std::to_string(offset) +
                        (ambisonic ? "a" : ""));
    }
    return found;
}

} // namespace

TEST(YAaxDescriptionTest, ComponentsOfEveryChannelRange)
{
    using List = std::vector<std::string>;
    const struct
    {
        // For plain layouts the offset equals out * (out - 1) / 2 + in - 1: 1>2 gives 1 and 5>5
        // gives 10 + 4 = 14. A maximum above 8 adds all three ambisonic layouts, which share 36,
        // even when the minimum is 10. Mono to stereo appears for 2 to 2 as well.
        int32_t minimum, maximum;
        List components;
    } cases[] = {
        {1, 2, {"1>1@0", "1>2@1", "2>2@2"}},
        {2, 2, {"1>2@1", "2>2@2"}},
        {3, 5, {"3>3@5", "4>4@9", "5>5@14"}},
        {1, 1, {"1>1@0"}},
        {1, 0, {}},
        {1, -3, {}},
        {7, 9, {"7>7@27", "8>8@35", "4>4@36a", "9>9@36a", "16>16@36a"}},
        {10, 16, {"4>4@36a", "9>9@36a", "16>16@36a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Components(Info(c.minimum, c.maximum)), c.components) << c.minimum << " to " << c.maximum;
    // The low 16 bits hold the channel count, here 8. Counts without a layout of the requested
    // kind give kStemFormatNone.
    EXPECT_EQ(YAAXDescription::StemFormat(8, false), 0x000C0008u);
    EXPECT_EQ(YAAXDescription::StemFormat(9, false), kStemFormatNone);
    EXPECT_EQ(YAAXDescription::StemFormat(2, true), kStemFormatNone);
}

TEST(YAaxDescriptionTest, FieldsFollowBusesAndMIDI)
{
    YAAXPluginInfo info = Info(2, 2);
    info.inputBusCount = 2;
    info.outputBusCount = 3;
    info.acceptsMIDIInput = 0;
    info.producesMIDIOutput = 1;
    YAaxHost::Effect effect;
    YAAXDescription::DescribeEffect(&effect, info);
    ASSERT_EQ(effect.components.size(), 2u);
    // A field's index belongs to its role and does not close up: out is 2 with or without the side
    // chain at 1. Each output bus after the first adds a stereo auxiliary output, numbered from 2.
    const std::vector<Field> fields = {{"in", 0},
                                       {"side", 1},
                                       {"out", 2},
                                       {"aux", 0, 0x00010002, 0, "Output 2"},
                                       {"aux", 0, 0x00010002, 0, "Output 3"},
                                       {"length", 3},
                                       {"port", 4, 4, 1},
                                       {"private", 7, 8, 0},
                                       {"midi", 6, kMIDINodeOutput, 0xFFFF, "Brenvatica Out"}};
    EXPECT_EQ(effect.components[0]->fields, fields);

    // A host that gives no component descriptor, or no property map, gets no component.
    YAaxHost::Effect refusing;
    refusing.giveComponents = false;
    YAAXDescription::DescribeEffect(&refusing, Info(1, 2));
    EXPECT_TRUE(refusing.components.empty());
    // The name is still registered, since it does not depend on the component descriptor.
    EXPECT_EQ(refusing.names, std::vector<std::string>{"Brenvatica"});
}
