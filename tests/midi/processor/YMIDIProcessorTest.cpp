/*
 * Checks the translation between raw MIDI bytes and the processor's typed calls. Send passes a
 * message to ProcessMIDIEvent, which decodes the status and data bytes and calls one of the
 * virtual handlers. RecordingProcessor overrides those to log what arrives, with values already
 * scaled and the position in beats. The opposite path runs from SendNote to SendMIDIEvent, whose
 * bytes are kept for comparison.
 */
#include "midi/processor/YMIDIProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Received
{
    // The handler that was called: N note-on, F note-off, A aftertouch, B pitch bend, C
    // controller, P program change.
    char what;
    int8_t channel;
    // Holds the note, controller or program, depending on the handler; 0 for pitch bend.
    int32_t number;
    double value;
    double position;
};

class RecordingProcessor : public YMIDIProcessor
{
public:
    void ProcessNote(YMIDINoteEvent& e) override { log.push_back({e.kind == 1 ? 'N' : 'F', e.channel, e.note, e.value, e.position}); }
    void ProcessAftertouch(YMIDINoteEvent& e) override { log.push_back({'A', e.channel, e.note, e.value, e.position}); }
    void ProcessPitchBend(int32_t, double p, int8_t ch, double v) override { log.push_back({'B', ch, 0, v, p}); }
    bool ProcessMIDIController(int32_t o, double p, int8_t ch, int8_t c, double v) override
    {
        log.push_back({'C', ch, c, v, p});
        // The base still runs, so its result is what the caller sees.
        return YMIDIProcessor::ProcessMIDIController(o, p, ch, c, v);
    }
    void ProcessProgramChange(int32_t, double p, int8_t ch, uint8_t program) override { log.push_back({'P', ch, program, 0.0, p}); }
    void SendMIDIEvent(int32_t offset, const uint8_t* m) override
    {
        sentOffset = offset;
        // Copies four bytes, so the message passed in must be at least that long.
        sent.assign(m, m + 4);
    }
    std::vector<Received> log;
    std::vector<uint8_t> sent;
    int32_t sentOffset = -1;
};

bool Send(RecordingProcessor& p, uint8_t s, uint8_t a, uint8_t b, int32_t offset = 0)
{
    const uint8_t m[4] = {s, a, b, 0};
    return p.ProcessMIDIEvent(offset, m);
}

} // namespace

TEST(YMIDIProcessorTest, NotesDecode)
{
    struct Case
    {
        uint8_t status, data1, data2;
        char what;
        double value;
    };
    // A note-on with velocity 0 is a note-off. Velocity is data2 / 127, and the low four bits of
    // the status give the channel.
    const Case cases[] = {{0x90, 60, 0, 'F', 0.0},         {0x80, 60, 64, 'F', 64.0 / 127.0},
                          {0x90, 60, 127, 'N', 1.0},       {0x91, 60, 1, 'N', 1.0 / 127.0}};
    for (const Case& c : cases)
    {
        RecordingProcessor p;
        EXPECT_TRUE(Send(p, c.status, c.data1, c.data2));
        ASSERT_EQ(p.log.size(), 1u);
        EXPECT_EQ(p.log[0].what, c.what);
        EXPECT_EQ(p.log[0].number, 60);
        EXPECT_EQ(p.log[0].channel, c.status & 0x0F);
        EXPECT_DOUBLE_EQ(p.log[0].value, c.value);
    }
}

TEST(YMIDIProcessorTest, ControllerScaling)
{
    struct Case
    {
        uint8_t raw;
        double value;
    };
    // Scaled as (raw - 1) / 126 and held at 0, so that 64 gives 63 / 126, exactly 0.5. Raw 0 and 1
    // both give 0.
    const Case cases[] = {{0, 0.0}, {1, 0.0}, {64, 0.5}, {127, 1.0}};
    for (const Case& c : cases)
    {
        RecordingProcessor p;
        Send(p, 0xB0, 20, c.raw);
        ASSERT_EQ(p.log.size(), 1u);
        EXPECT_DOUBLE_EQ(p.log[0].value, c.value) << int(c.raw);
    }
}

// Controller 39 is the fine half of controller 7. Following a coarse 100, a fine 5 makes 100 * 128
// + 5 = 12805, reported under 7 as 12804 / 16382. With no coarse value before it, it is an
// ordinary controller 39.
TEST(YMIDIProcessorTest, FourteenBitPairsAndLoneFineController)
{
    RecordingProcessor p;
    Send(p, 0xB0, 7, 100);
    Send(p, 0xB0, 39, 5);
    ASSERT_EQ(p.log.size(), 2u);
    EXPECT_EQ(p.log[0].number, 7);
    EXPECT_DOUBLE_EQ(p.log[0].value, 99.0 / 126.0);
    EXPECT_EQ(p.log[1].number, 7);
    EXPECT_DOUBLE_EQ(p.log[1].value, ((100 << 7 | 5) - 1) / 16382.0);

    RecordingProcessor q;
    Send(q, 0xB0, 39, 5);
    ASSERT_EQ(q.log.size(), 1u);
    EXPECT_EQ(q.log[0].number, 39);
    EXPECT_DOUBLE_EQ(q.log[0].value, 4.0 / 126.0);
}

TEST(YMIDIProcessorTest, PitchBendPressureAndIgnoredMessages)
{
    RecordingProcessor p;
    // The second data byte is the high half: 64 * 128 = 8192 is the centre. The result is (raw -
    // 8192) / 8192, so the top value, 16383, stops just short of 1.
    Send(p, 0xE0, 0, 64);
    Send(p, 0xE0, 0, 0);
    Send(p, 0xE0, 127, 127);
    Send(p, 0xD0, 127, 0);
    Send(p, 0xA0, 60, 0);
    ASSERT_EQ(p.log.size(), 5u);
    EXPECT_EQ(p.log[0].value, 0.0);
    EXPECT_EQ(p.log[1].value, -1.0);
    EXPECT_EQ(p.log[2].value, 8191.0 / 8192.0);
    EXPECT_EQ(p.log[3].what, 'A');
    // Channel pressure belongs to no single note, so its note is -1. Its scale is (raw - 1) / 127,
    // held at 0.
    EXPECT_EQ(p.log[3].number, -1);
    EXPECT_DOUBLE_EQ(p.log[3].value, 126.0 / 127.0);
    EXPECT_EQ(p.log[4].value, 0.0);
    EXPECT_FALSE(Send(p, 0xF8, 0, 0));
    EXPECT_FALSE(Send(p, 0xF0, 0, 0));
    EXPECT_FALSE(Send(p, 0x40, 0, 0));
    // A program change is delivered to its handler although the call returns false; the three
    // messages before it leave no log entry.
    EXPECT_FALSE(Send(p, 0xC2, 5, 0));
    ASSERT_EQ(p.log.size(), 6u);
    EXPECT_EQ(p.log[5].what, 'P');
    EXPECT_EQ(p.log[5].number, 5);
}

TEST(YMIDIProcessorTest, EventPositionFollowsTempo)
{
    RecordingProcessor p;
    p.m_midiTransport.position = 8.0;
    p.m_midiTransport.tempo = 120.0;
    p.m_midiTransport.sampleRate = 48000.0;
    Send(p, 0x90, 60, 100, 0);
    // 24000 samples at 48000 Hz last half a second, which is one beat at 120 per minute: 8 + 1 =
    // 9.
    Send(p, 0x90, 61, 100, 24000);
    ASSERT_EQ(p.log.size(), 2u);
    EXPECT_EQ(p.log[0].position, 8.0);
    EXPECT_DOUBLE_EQ(p.log[1].position, 9.0);
}

TEST(YMIDIProcessorTest, SendNoteRoundsTiesToEven)
{
    RecordingProcessor p;
    p.SendNote(12, 3, 60, 0.5, true);
    ASSERT_EQ(p.sent.size(), 4u);
    EXPECT_EQ(p.sentOffset, 12);
    EXPECT_EQ(p.sent[0], 0x93);
    EXPECT_EQ(p.sent[1], 60);
    // 0.5 * 127 = 63.5 lies midway, and 64 is the even neighbour.
    EXPECT_EQ(p.sent[2], 64);
    EXPECT_EQ(p.sent[3], 1);
    p.SendNote(0, 0, 60, 1.0, false);
    EXPECT_EQ(p.sent[0], 0x80);
    // A note-off keeps its velocity instead of sending 0.
    EXPECT_EQ(p.sent[2], 127);
}
