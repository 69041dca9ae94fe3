/*
 * Turns held keys into a timed note pattern. ProcessNote keeps a press count and velocity per key;
 * Process then sends the note-offs that fall due, finds the sequencer steps inside the block and
 * builds notes from the current bank's matrix column and the held keys. Generated events go
 * through Deliver into the owner's MIDI node, and a note-off beyond the block's end waits in
 * m_pendingEvents with its offset counted from the next block. Step position, column, generator
 * counters and random state carry over between blocks. Store writes and reads the settings and the
 * matrix banks through one path.
 */
#include "midi/arp/YArp.h"

#include "foundation/core/YCatchAll.h"
#include "midi/controllers/YMIDISectionHost.h"
#include "midi/detail/YSectionStore.h"
#include "midi/processor/YMIDIProcessor.h"
#include "runtime/events/YEventQueue.h"

#include <cmath>
#include <string>

namespace
{

// The order is tied to ProcessSteps, which computes the speed from the index: index / 2 is the
// power of two and an odd index multiplies by 1.5. A text inserted here would shift the speeds
// behind it.
const char* const kRateTexts[10] = {"1/4x",  "1/4x T",  "1/8x",  "1/8x T",  "1/16x",
                                    "1/16x T", "1/32x", "1/32x T", "1/64x", "1/64x T"};
const char* const kChannelTexts[17] = {"Off", "1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                       "9",   "10", "11", "12", "13", "14", "15", "16"};

/// Rate stored for a state that does not say otherwise ("1/16x"); a new instance starts at "1/8x".
constexpr int32_t kStoredRateDefault = 4;
constexpr int32_t kRateDefault = 2;

// These names identify the values in saved states. After a rename, a value stored under the old
// name is no longer found.
const YXMLAttributeKey kEnabledKey = YXMLAttributeKey::FromLiteral("Enabled");
const YXMLAttributeKey kStepsKey = YXMLAttributeKey::FromLiteral("Steps");
const YXMLAttributeKey kRateKey = YXMLAttributeKey::FromLiteral("Rate");
const YXMLAttributeKey kOctavesKey = YXMLAttributeKey::FromLiteral("Octaves");
const YXMLAttributeKey kNoteLengthKey = YXMLAttributeKey::FromLiteral("NoteLength");
const YXMLAttributeKey kNoteLength8Key = YXMLAttributeKey::FromLiteral("NoteLength8");
const YXMLAttributeKey kShuffleKey = YXMLAttributeKey::FromLiteral("Shuffle");
const YXMLAttributeKey kSequenceLengthKey = YXMLAttributeKey::FromLiteral("SequenceLength");
const YXMLAttributeKey kChannelKey = YXMLAttributeKey::FromLiteral("Channel");
const YXMLAttributeKey kBankKey = YXMLAttributeKey::FromLiteral("Bank");
const YXMLAttributeKey kTempoKey = YXMLAttributeKey::FromLiteral("Tempo");
const YXMLAttributeKey kHoldKey = YXMLAttributeKey::FromLiteral("Hold");
const YXMLAttributeKey kMonophonicKey = YXMLAttributeKey::FromLiteral("Monophonic");
const YXMLAttributeKey kIgnoreVelocityKey = YXMLAttributeKey::FromLiteral("IgnoreVelocity");
const YXMLAttributeKey kAutoResetKey = YXMLAttributeKey::FromLiteral("AutoReset");

// The default and the current value are set to the same number, so a new instance starts at its
// defaults.
void InitInt(YParameterInt& parameter, const char* name, const char* key, const char* help, int32_t min, int32_t max,
             int32_t value)
{
    parameter.Value().SetMinMax(min, max);
    parameter.Value().SetDefault(value);
    parameter.Value().Reference().Set(value);
    parameter.SetNames(nullptr, YString(name), YString(key), YString(help));
}

void InitDouble(YParameterDouble& parameter, const char* name, const char* key, const char* help, double min,
                double max, double value)
{
    parameter.Value().SetMinMax(min, max);
    parameter.Value().SetDefault(value);
    parameter.Value().Reference().Set(value);
    parameter.Init(nullptr, YString(name), YString(key), YString(help));
}

void StoreOption(const YStoreContext& context, const YXMLAttributeKey& key, uint8_t& option, bool defaultValue)
{
    // Flag works on a bool, while the option is kept as a byte, so the value goes through a local
    // and comes back as exactly 0 or 1.
    bool on = option != 0;
    YSectionStore::Flag(context, key, on, defaultValue);
    // A save runs while blocks do: it only reads.
    if (!context.IsSaving())
        option = on ? 1 : 0;
}

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

/// The first set row of a level matrix's column, or -1.
int32_t FirstSetRow(const uint8_t* cells, int32_t rows, int32_t column)
{
    // The cells are stored row by row, kColumns to a row. If rows 1 and 2 are both set in the
    // column, the answer is 1: the upper one wins.
    for (int32_t r = 0; r < rows; ++r)
        if (cells[r * YArpMatrices::kColumns + column] != 0)
            return r;
    return -1;
}

} // namespace

// A null owner is accepted: AddParameters, Process and OnEnabledChanged test for it. Deliver and
// ProcessSteps do not, and rely on the test in Process.
YArp::YArp(YMIDISectionHost* owner) : m_tempo(YValueReference<double>(10.0), 10.0, 3200.0), m_owner(owner)
{
    DefineParameters();
    // Sets room aside before any block runs, since ProcessSteps adds note-offs to this list while
    // processing.
    m_pendingEvents.SetCapacity(32);
    SetName(YString::FromLiteral("ARP"));
    // Added last, so setting up the parameters above does not call OnEnabledChanged on a
    // half-built object.
    m_enabledParameter.ChangedEvent().AddListener(this, &YArp::OnEnabledChanged);
}

YArp::~YArp() = default;

void YArp::DefineParameters()
{
    m_enabledParameter.Init(nullptr, YString("Enabled"), YString("Enabled"), YString(), false, false);
    InitInt(m_steps, "Steps", "Steps", "Number of sequencer steps; the generators keep their own note order", 1, 32, 8);
    m_rate.Value().SetItems(kRateTexts, 10);
    m_rate.Init(nullptr, YString("Rate"), YString("Rate"), YString("Sequencer speed as a note value per step"),
                kRateDefault);
    InitInt(m_octaves, "Octaves", "Octaves", "How many octaves the generators span", 1, 5, 1);
    InitDouble(m_noteLength, "Note length", "NoteLength", "Length of each note, 100 % legato", 0.0, 1.0, 1.0);
    InitDouble(m_shuffle, "Shuffle", "Shuffle", "100 % shuffle, 200 % dotted", 0.0, 2.0, 0.0);
    InitInt(m_sequenceLength, "Sequence length", "SequenceLength", "Maximum length of the generators' sequences", 1,
            32, 32);
    m_channel.Value().SetItems(kChannelTexts, 17);
    m_channel.Init(nullptr, YString("Channel"), YString("Channel"),
                   YString("Output channel; when not \"Off\" the played notes pass through"), 0);
    m_channel.SetNumber(140000);
    InitInt(m_bank, "Bank", "Bank", "Several matrix sets to switch between", 1, kBankCount, 1);
    m_bank.SetNumber(140300);
    // The lowest value, 10, doubles as "no own tempo": ProcessSteps follows the host when the
    // setting is at its minimum. That is why it is the default and why the end text reads "Off".
    InitDouble(m_tempo, "Tempo", "Tempo", "Own tempo instead of the host's", 10.0, 3200.0, 10.0);
    m_tempo.KindValue().SetEndText(YString::FromLiteral("Off"));
    m_hold.Init(nullptr, YString("Hold"), YString("Hold"), YString("Note-ons latch keys on and off"), false, false);

    for (YParameter* parameter : {static_cast<YParameter*>(&m_enabledParameter), static_cast<YParameter*>(&m_steps),
                                  static_cast<YParameter*>(&m_rate), static_cast<YParameter*>(&m_octaves),
                                  static_cast<YParameter*>(&m_noteLength), static_cast<YParameter*>(&m_shuffle),
                                  static_cast<YParameter*>(&m_sequenceLength), static_cast<YParameter*>(&m_channel)})
        parameter->SetFlag(YParameterBase::kHostVisible, true);
    m_bank.SetFlag(YParameterBase::kHostVisible, false);
    // The last two are also kept out of the automatable set.
    m_tempo.SetFlag(YParameterBase::kHostVisible | 0x80, false);
    m_hold.SetFlag(YParameterBase::kHostVisible | 0x80, false);

    // These options are plain bytes, not parameters. The values match the defaults that Store
    // passes to StoreOption; change both together.
    m_monophonic = 0;
    m_ignoreVelocity = 1;
    m_noteLength8 = 0;
    m_autoReset = 1;
    // Makes the selected bank now, so the first block finds it ready.
    EnsureBank(m_bank.Value().Get());
    Reset();
}

void YArp::AddParameters(int32_t number)
{
    if (m_owner == nullptr)
        return;
    // All eleven parameters are registered in one group, including the bank, tempo and hold
    // parameters that DefineParameters hides from the host.
    const YString group = YString::FromLiteral("Arpeggiator");
    for (YParameter* parameter :
         {static_cast<YParameter*>(&m_enabledParameter), static_cast<YParameter*>(&m_steps),
          static_cast<YParameter*>(&m_rate), static_cast<YParameter*>(&m_octaves),
          static_cast<YParameter*>(&m_noteLength), static_cast<YParameter*>(&m_shuffle),
          static_cast<YParameter*>(&m_sequenceLength), static_cast<YParameter*>(&m_channel),
          static_cast<YParameter*>(&m_bank), static_cast<YParameter*>(&m_tempo), static_cast<YParameter*>(&m_hold)})
        m_owner->AddSectionParameter(parameter, group, number, -1, true);
}

void YArp::Reset()
{
    // A position of -10 lies more than a beat from the usual song positions, so with auto reset
    // the first playing block sees a jump and aligns to the grid. Both values must be equal: when
    // the transport is stopped the clock runs on from here, and the first step falls at offset 0.
    m_blockPosition = -10.0;
    m_nextStepPosition = -10.0;
    for (int32_t i = 0; i < 128; ++i)
    {
        m_heldCount[i] = 0;
        m_heldVelocity[i] = 1.0;
    }
    m_stepIndex = 0;
    for (int32_t& counter : m_generatorCounters)
        counter = 0;
    m_notesChanged = 0;
    YMIDIProcessorBase::Reset();
    // Emptied without giving the storage back: the audio thread refills it.
    m_pendingEvents.Append(-m_pendingEvents.Count(), YMIDINoteEvent{});
    // Starting from the fixed seed makes the random notes and the probability choices repeat after
    // a reset.
    m_randomState = kRandomSeed;
}

// Banks are numbered from 1. Null means the number is out of range or that bank has not been made
// yet; unlike EnsureBank, this does not create one.
YArpMatrices* YArp::GetBank(int32_t bank) const noexcept
{
    return bank >= 1 && bank <= kBankCount ? m_banks[bank - 1].get() : nullptr;
}

YArpMatrices& YArp::EnsureBank(int32_t bank)
{
    // Out-of-range numbers go to the nearest bank, so 0 gives bank 1. The reference holds until
    // Store loads a state, which discards banks 2 and up.
    const int32_t b = ClampInt(bank, 1, kBankCount);
    if (!m_banks[b - 1])
        m_banks[b - 1] = std::make_unique<YArpMatrices>();
    return *m_banks[b - 1];
}

void YArp::ProcessNote(YMIDINoteEvent& event)
{
    const int32_t n = event.note;
    // The note indexes the two 128-entry arrays, so anything outside them is dropped here.
    if (n < 0 || n > 127)
        return;
    if (m_hold.IsOn())
    {
        // A latch: pressed once it holds, pressed again it lets go; releases change nothing.
        if (event.kind != YMIDINoteEvent::kNoteOn)
            return;
        // A count left above 1 from before hold was switched on also goes to 0 with a single
        // press.
        m_heldCount[n] = m_heldCount[n] == 0 ? 1 : 0;
        if (m_heldCount[n] == 1)
        {
            m_heldVelocity[n] = event.value;
            m_notesChanged = 1;
        }
        return;
    }
    if (event.kind == YMIDINoteEvent::kNoteOn)
    {
        m_heldVelocity[n] = event.value;
        // Presses are counted, not flagged: a key pressed twice, for example from two sources,
        // stays in the pattern until its second release.
        ++m_heldCount[n];
        // Set on presses only. ProcessSteps may restart the sequence because of it, while a
        // release just thins out the chord and lets the sequence run on.
        m_notesChanged = 1;
    }
    else if (event.kind == YMIDINoteEvent::kNoteOff && !event.pedal && m_heldCount[n] > 0)
    {
        // A release that a pedal defers keeps the key in the pattern; the pedal's own release
        // of it comes later without the mark.
        --m_heldCount[n];
    }
}

void YArp::OnEnabledChanged(const YParameterEventArgs&)
{
    const uint8_t enabled = m_enabledParameter.IsOn() ? 1 : 0;
    // Notifications that bring no real change are ignored, so they do not reset the node. Store
    // updates m_enabledSeen when it loads, which also silences one that arrives afterwards with
    // the loaded value.
    if (enabled == m_enabledSeen)
        return;
    m_enabledSeen = enabled;
    if (m_owner)
        m_owner->GetMIDINode().ResetAll();
}

uint32_t YArp::NextRandom() noexcept
{
    // A 48-bit linear congruential generator with the constants of java.util.Random. The product
    // may wrap at 64 bits without harm, because only the low 48 bits are kept.
    m_randomState = (m_randomState * 25214903917ull + 11u) & ((uint64_t{1} << 48) - 1);
    // Returns the upper 32 of the 48 bits: the lowest bits of such a generator repeat after very
    // short periods, and the callers take remainders by small numbers.
    return static_cast<uint32_t>(m_randomState >> 16);
}

// The common way out for note-ons and note-offs: forwarded, performed by the node itself, then
// sent. Any kind other than kNoteOn is sent as a release. m_owner must not be null.
void YArp::Deliver(YMIDINoteEvent& event)
{
    YMIDIProcessor& node = m_owner->GetMIDINode();
    node.ForwardNote(event);
    node.ProcessNotePerformCore(event, true);
    node.SendNote(event.offset, event.channel, event.note, event.value, event.kind == YMIDINoteEvent::kNoteOn);
}

void YArp::Process(int32_t n)
{
    if (m_owner == nullptr || n <= 0)
        return;
    if (!m_enabledParameter.IsOn())
    {
        // Switched off, it ends every note it still plays at the block's start, so no note
        // hangs on the instruments after it; nothing else advances.
        if (m_pendingEvents.Count() > 0)
            YCatchAll::Run("YArp::Process", [&] { DeliverPending(); });
        return;
    }
    YCatchAll::Run("YArp::Process", [&] { ProcessSteps(n); });
}

void YArp::DeliverPending()
{
    while (m_pendingEvents.Count() > 0)
    {
        YMIDINoteEvent due = m_pendingEvents[0];
        // Copied and removed before delivery, so if Deliver throws, the same note-off is not sent
        // a second time later.
        m_pendingEvents.RemoveAt(0);
        due.offset = 0;
        Deliver(due);
    }
}

void YArp::ProcessRelease(const YMIDINoteEvent& event)
{
    if (event.kind != YMIDINoteEvent::kNoteOff)
        return;
    // Works on a copy, so the caller's event stays unchanged whatever the call does with it.
    YMIDINoteEvent release = event;
    ProcessNotePerformCore(release, true);
}

// Positions here are in quarter notes and offsets in samples from the block's start. Note-offs
// left from earlier blocks go out before new steps are placed, so a repeated pitch is released
// before it starts again.
void YArp::ProcessSteps(int32_t n)
{
    const YMIDIProcessor::Transport& transport = m_owner->GetMIDINode().m_midiTransport;
    const double tempoSetting = m_tempo.Value().Get();
    // The tolerance absorbs rounding in the stored value when it is compared with the minimum.
    const bool ownClock = std::fabs(tempoSetting - m_tempo.Value().GetMin()) >= 1e-10;
    const double tempo = ownClock ? tempoSetting : transport.tempo;
    // Written with negations so that NaN is refused as well as zero and negative values; either
    // would spoil the divisions below.
    if (!(tempo > 0.0) || !(transport.sampleRate > 0.0))
        return;
    // Samples per quarter note: 48000 Hz at 120 beats per minute gives 24000.
    const double P = transport.sampleRate * 60.0 / tempo;
    // Four samples of look-back, so a step exactly at the block start is not missed.
    const double h = transport.position - 4.0 / (P > 1.0 ? P : 1.0);

    const YArpMatrices& bank = EnsureBank(m_bank.Value().Get());

    // Note-offs due in this block, in offset order (channel order within one offset).
    const int32_t pending = m_pendingEvents.Count();
    // An insertion sort in place: it needs no extra memory, keeps the order of equal entries and
    // is quick for a short, mostly ordered list.
    for (int32_t i = 1; i < pending; ++i)
    {
        const YMIDINoteEvent item = m_pendingEvents[i];
        int32_t j = i - 1;
        while (j >= 0 && (m_pendingEvents[j].offset > item.offset ||
                          (m_pendingEvents[j].offset == item.offset && m_pendingEvents[j].channel > item.channel)))
        {
            m_pendingEvents[j + 1] = m_pendingEvents[j];
            --j;
        }
        m_pendingEvents[j + 1] = item;
    }
    while (m_pendingEvents.Count() > 0)
    {
        // The list is sorted, so once the first entry is not due, none of the others is either.
        if (m_pendingEvents[0].offset < n)
        {
            YMIDINoteEvent due = m_pendingEvents[0];
            m_pendingEvents.RemoveAt(0);
            Deliver(due);
            continue;
        }
        // Re-bases the waiting offsets on the next block: in a block of 512 samples, an offset of
        // 700 becomes 188.
        for (YMIDINoteEvent& later : m_pendingEvents)
            later.offset -= n;
        break;
    }

    const int32_t rate = ClampInt(m_rate.Value().Get(), 0, 9);
    // Steps per quarter note. Index 2 ("1/8x") gives 2 and index 3, its triplet, gives 3.
    const double R = static_cast<double>(1 << (rate / 2)) * ((rate & 1) ? 1.5 : 1.0);
    const double L = m_noteLength.Value().Get() * (m_noteLength8 ? 8.0 : 1.0);
    const double v = m_shuffle.Value().Get();
    const bool shuffleActive = std::fabs(v) >= 1e-10;
    // The delay of each second step, as a fraction of a step. A setting of 1 gives 1/3, so a pair
    // lasts 4/3 and 2/3 steps, or 2:1; a setting of 2 gives 1/2, or 3:1. Both formulas yield 1/3
    // at 1, so the control moves smoothly across it.
    const double s = !shuffleActive ? v : (v <= 1.0 ? v / 3.0 : v / 6.0 + 1.0 / 6.0);
    const int32_t steps = ClampInt(m_steps.Value().Get(), 1, 32);
    const int32_t octaves = ClampInt(m_octaves.Value().Get(), 1, 5);
    const int32_t sequenceLength = ClampInt(m_sequenceLength.Value().Get(), 1, 32);
    // Events carry channels counted from 0. "Off" (index 0) and "1" both play on channel 0, and
    // index 3 on channel 2.
    const int8_t channel = static_cast<int8_t>((m_channel.Value().Get() > 1 ? m_channel.Value().Get() : 1) - 1);

    const bool playing = (transport.flags & YMIDIProcessor::kPlaying) != 0;
    // The block's start: taken from the host while it plays at its own tempo, otherwise from the
    // clock kept in m_blockPosition.
    const double b = playing && !ownClock ? h : m_blockPosition;
    if (playing)
    {
        const double grid = std::ceil(b * R);
        if (m_autoReset)
        {
            // With auto reset the steps run on by themselves and are realigned only when the
            // position jumps by a beat or more. With an own tempo b is m_blockPosition itself, so
            // the difference is 0 and nothing is realigned.
            if (std::fabs(m_blockPosition - b) >= 1.0)
            {
                m_blockPosition = b;
                m_nextStepPosition = grid / R;
            }
        }
        else
        {
            // Without auto reset the step and column follow from the song position in each playing
            // block, so the same place in the song plays the same column: with 8 steps, grid index
            // 19 is column 3.
            m_blockPosition = b;
            m_nextStepPosition = grid / R;
            // Before the song start the grid index is negative; the column stays inside the steps.
            const int64_t g = static_cast<int64_t>(grid);
            // The remainder of a negative number is negative in C++, hence the added steps: with 8
            // of them, -3 becomes 5.
            m_stepIndex = static_cast<int32_t>(((g % steps) + steps) % steps);
        }
    }
    // Moves the clock on by this block. b already holds the start, so the code below works from b,
    // not from this field.
    m_blockPosition += static_cast<double>(n) / P;

    const double x = b * R;
    int64_t f = static_cast<int64_t>(std::ceil(x));
    if (std::ceil(x) - x > 0.9)
        --f; // a step that began less than a tenth of a step ago is the current one
    // The even index that opens the pair of steps, needed because shuffle stretches the first and
    // shortens the second: 5 becomes 4.
    const int64_t f2 = (f / 2) * 2;

    int32_t held[128];
    int32_t H = 0;
    bool heldBuilt = false;
    bool anyStep = false;
    // The bound limits the work in one block however short the steps are.
    for (int32_t pass = 0; pass < kMaxStepPasses; ++pass)
    {
        // A new key restarts the sequence at column 0. With shuffle this waits while the short
        // second step of a pair is next, so the pair is not cut; the flag stays set and is tested
        // again on the next pass.
        if (m_autoReset && m_notesChanged && !(shuffleActive && (m_stepIndex & 1)))
        {
            m_nextStepPosition = static_cast<double>(shuffleActive ? f2 : f) / R;
            m_stepIndex = 0;
            for (int32_t& counter : m_generatorCounters)
                counter = 0;
            m_notesChanged = 0;
        }
        // Called before the step is known to fall into this block, so the call repeats from block
        // to block while column 0 is still waiting.
        if (m_stepIndex == 0)
            m_owner->OnArpSequenceStart();
        const double ahead = (m_nextStepPosition - b) * P;
        // A step that is already late plays at offset 0. Comparing with n before the cast keeps a
        // far-off step from overflowing the integer.
        const int32_t o = ahead > 0.0 ? (ahead >= static_cast<double>(n) ? n : static_cast<int32_t>(ahead)) : 0;
        if (o >= n)
            break;
        const double q = m_nextStepPosition * R;
        // Rounds back to the grid each time, so errors do not add up over a long run. With s = 1/3
        // the step at 0 is followed by 4/3; from there q - s rounds to 1 and the next one is 2.
        const double next = (m_stepIndex & 1) == 0 ? (std::nearbyint(q) + 1.0 + s) / R : (std::nearbyint(q - s) + 1.0) / R;
        if (!heldBuilt)
        {
            // Lists the held keys from low to high, once per block and only if a step falls into
            // it. The generators below depend on that order.
            for (int32_t note = 0; note < 128; ++note)
                if (m_heldCount[note] > 0)
                    held[H++] = note;
            heldBuilt = true;
        }
        // Counts steps without held keys as well: the sequence runs on silently and still reports
        // its progress.
        anyStep = true;
        if (H > 0)
        {
            const int32_t c = m_stepIndex;
            int32_t octaveList[YArpMatrices::kOctaveRows];
            int32_t octaveCount = 0;
            for (int32_t r = 0; r < YArpMatrices::kOctaveRows; ++r)
                if (bank.octaveMatrix[r * YArpMatrices::kColumns + c] != 0)
                    octaveList[octaveCount++] = 2 - r;
            if (octaveCount == 0)
                octaveList[octaveCount++] = 0;
            static constexpr double kLevels[4] = {1.0, 0.75, 0.5, 0.25};
            const int32_t velocityRow = FirstSetRow(bank.velocityMatrix, YArpMatrices::kLevelRows, c);
            const int32_t lengthRow = FirstSetRow(bank.lengthMatrix, YArpMatrices::kLevelRows, c);
            const int32_t probabilityRow = FirstSetRow(bank.probabilityMatrix, YArpMatrices::kLevelRows, c);
            // The top row is full strength and the fourth a quarter. A column with no row set
            // gives 0 here, as it does for the length.
            const double velocityFactor = velocityRow < 0 ? 0.0 : kLevels[velocityRow];
            const double lengthFactor = lengthRow < 0 ? 0.0 : kLevels[lengthRow];
            const uint32_t level = probabilityRow < 0 ? 0u : static_cast<uint32_t>(4 - probabilityRow);
            // The number of different notes a generator can reach: three held keys over two
            // octaves make 6.
            const int32_t N = H * octaves;
            const double length = (next - m_nextStepPosition) * L * lengthFactor;
            const double offPosition = m_nextStepPosition + length;
            int32_t d = static_cast<int32_t>(length * P);
            // Ends the note two samples early, so a full-length note is released before the next
            // step begins. The result is at least 1, which keeps the release after its note-on:
            // 6000 becomes 5998, and 3 becomes 1.
            d = (d < 4 ? 3 : d) - 2;

            for (int32_t r = 0; r < YArpMatrices::kNoteRows; ++r)
            {
                if (bank.matrix[r * YArpMatrices::kColumns + c] == 0)
                    continue;
                // A matrix row picks the held keys from first to first + count - 1 and moves them
                // by shift semitones. Most rows leave count at 1.
                int32_t first = 0;
                int32_t count = 1;
                int32_t shift = 0;
                // Walks through the even indices, then the odd ones: with N and the limit both 5
                // it gives 0, 2, 4, 1, 3 and starts over. With a single note there is no index 1,
                // so it stays at 0.
                auto alternate = [&](int32_t& counter, int32_t limit) {
                    if (counter >= limit)
                        counter = (counter & 1) ? 0 : (N >= 2 ? 1 : N - 1);
                    const int32_t i = counter;
                    counter += 2;
                    return i;
                };
                auto plain = [&](int32_t& counter, int32_t limit) {
                    if (counter >= limit)
                        counter = 0;
                    return counter++;
                };
                const int32_t upLimit = N < sequenceLength ? N : sequenceLength;
                if (r <= 12)
                {
                    // Rows 0 to 12 play the lowest held key, from an octave up at the top down to
                    // the key itself in row 12.
                    shift = 12 - r;
                }
                else if (r <= 16)
                {
                    // Rows 13 to 16 play the second to fifth key, counted from the lowest,
                    // wrapping when fewer are held: with three keys, row 16 gives 4 % 3 = 1, the
                    // second key.
                    first = (r - 12) % H;
                }
                else if (r == 17)
                {
                    // One number selects both key and octave: with three keys held, 4 means the
                    // second key, 12 semitones up.
                    const int32_t i = static_cast<int32_t>(NextRandom() % static_cast<uint32_t>(N));
                    first = i % H;
                    shift = 12 * (i / H);
                }
                else if (r == 18 || r == 19)
                {
                    // Rows 18 to 23 have a counter each, so several generators set in one column
                    // advance independently.
                    int32_t& counter = m_generatorCounters[r - 18];
                    const int32_t i = r == 18 ? plain(counter, upLimit) : alternate(counter, upLimit);
                    first = i % H;
                    shift = 12 * (i / H);
                }
                else if (r == 20 || r == 21)
                {
                    int32_t& counter = m_generatorCounters[r - 18];
                    const int32_t i = r == 20 ? plain(counter, upLimit) : alternate(counter, upLimit);
                    // Mirrors key and octave, so index 0 is the highest note. With three keys over
                    // two octaves, 0 gives the top key plus 12 semitones and 5 the lowest key
                    // unshifted.
                    first = H - 1 - (i % H);
                    shift = 12 * (octaves - 1 - (i / H));
                }
                else if (r == 22 || r == 23)
                {
                    int32_t& counter = m_generatorCounters[r - 18];
                    // Up and down again. For N = 3, row 22 gives 0, 1, 2, 1 and row 23 repeats the
                    // ends: 0, 1, 2, 2, 1, 0. With N = 1, row 22 has a span of 0 and plain keeps
                    // returning 0.
                    const int32_t span = r == 22 ? 2 * N - 2 : 2 * N;
                    const int32_t i0 = plain(counter, span < sequenceLength ? span : sequenceLength);
                    const int32_t i = i0 < N ? i0 : (r == 22 ? 2 * N - 2 - i0 : 2 * N - 1 - i0);
                    first = i % H;
                    shift = 12 * (i / H);
                }
                else
                {
                    count = H; // the chord: every held note
                }
                for (int32_t k = first; k < first + count; ++k)
                {
                    const double velocity = m_ignoreVelocity ? 1.0 : m_heldVelocity[held[k]];
                    // The remainder is 0 to 4, so the note plays with a chance of (level + 1) / 5:
                    // always for the top row, 2 in 5 for the fourth and 1 in 5 with no row set.
                    // One draw decides for all octave copies of the note.
                    if (NextRandom() % 5u > level)
                        continue;
                    const int32_t p = held[k] + shift;
                    const double w = velocity * velocityFactor;
                    for (int32_t e = 0; e < octaveCount; ++e)
                    {
                        const int32_t pitch = p + 12 * octaveList[e];
                        // Pitches outside the MIDI range are left out, not folded back; the check
                        // also keeps the cast to int8_t exact.
                        if (pitch < 0 || pitch > 127)
                            continue;
                        YMIDINoteEvent event;
                        event.offset = o;
                        event.position = m_nextStepPosition;
                        event.channel = channel;
                        event.note = static_cast<int8_t>(pitch);
                        event.kind = YMIDINoteEvent::kNoteOn;
                        event.value = w;
                        Deliver(event);
                        YMIDINoteEvent off;
                        off.offset = o + d;
                        off.position = offPosition;
                        off.channel = channel;
                        off.note = static_cast<int8_t>(pitch);
                        off.kind = YMIDINoteEvent::kNoteOff;
                        off.value = w;
                        if (off.offset < n)
                        {
                            Deliver(off);
                        }
                        else
                        {
                            // The waiting list was already re-based for this block, so a new entry
                            // is stored relative to the next one: 500 + 300 in a block of 512
                            // becomes 288.
                            off.offset -= n;
                            m_pendingEvents.Add(off);
                        }
                    }
                }
            }
        }
        // Advanced only after the notes are made, as their positions and lengths are measured from
        // the old value.
        m_nextStepPosition = next;
        m_stepIndex = (m_stepIndex + 1) % steps;
    }
    // One notification per block at most, however many steps it held.
    if (anyStep)
        m_stepEvent.PostLatest(&YEventQueue::GetGlobal(), YEventArgs{});
}

void YArp::Store(const YStoreContext& context, bool storeEnabled)
{
    // storeEnabled lets the caller leave the on/off switch out of the state, in both directions.
    if (storeEnabled)
        YSectionStore::Switch(context, kEnabledKey, m_enabledParameter);
    // A save runs while blocks do, and so only reads; the blocks keep their own state.
    if (!context.IsSaving())
        m_enabledSeen = m_enabledParameter.IsOn() ? 1 : 0;
    YSectionStore::Integer(context, kStepsKey, m_steps);
    // Saved when not "1/16x", which is also what a state without it loads.
    YSectionStore::Index(context, kRateKey, m_rate, kStoredRateDefault);
    YSectionStore::Integer(context, kOctavesKey, m_octaves);
    YSectionStore::Double(context, kNoteLengthKey, m_noteLength);
    StoreOption(context, kNoteLength8Key, m_noteLength8, false);
    YSectionStore::Double(context, kShuffleKey, m_shuffle);
    YSectionStore::Integer(context, kSequenceLengthKey, m_sequenceLength);
    YSectionStore::Index(context, kChannelKey, m_channel, 0);
    YSectionStore::Integer(context, kBankKey, m_bank);
    YSectionStore::Double(context, kTempoKey, m_tempo);
    YSectionStore::Switch(context, kHoldKey, m_hold);
    StoreOption(context, kMonophonicKey, m_monophonic, false);
    StoreOption(context, kIgnoreVelocityKey, m_ignoreVelocity, true);
    StoreOption(context, kAutoResetKey, m_autoReset, true);

    // The context must carry a node; it is dereferenced without a test.
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        // A first bank not made yet saves as a new one.
        if (m_banks[0])
            m_banks[0]->Store(context);
        else
            std::make_unique<YArpMatrices>()->Store(context);
        // Bank 1 is written straight into the section's node, the others into children named
        // "Bank2" and so on. Banks that were not made are left out.
        for (int32_t b = 2; b <= kBankCount; ++b)
        {
            if (!m_banks[b - 1])
                continue;
            YXMLNode* const child = node.GetOrAddSubItem(YString(("Bank" + std::to_string(b)).c_str()));
            m_banks[b - 1]->Store(context.Nested(child));
        }
        return;
    }
    EnsureBank(1).Store(context);
    for (int32_t b = 2; b <= kBankCount; ++b)
    {
        // Dropped first, so a bank missing from the loaded state does not keep the matrices of the
        // previous one. It stays null until EnsureBank is asked for it.
        m_banks[b - 1].reset();
        const YString name(("Bank" + std::to_string(b)).c_str());
        if (YXMLNode* const child = node.FindSubItem(name.Ref()))
            EnsureBank(b).Store(context.Nested(child));
    }
}
