// Hands arbitrary bytes to the product plug-in as a block's MIDI events, through both adapters:
// every 16 bytes are one VST3 event (kind, sample offset, channel, pitch, a velocity or pressure
// whose float bits come from the input, NaN and infinities included, or a data event of up to
// four bytes) and one VST2 MIDI event (delta frames and four bytes); a block runs after each list.
// No event may crash the plug-in or reach a conversion it does not fit.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProductFuzzHost.h"

#include <cstring>

namespace
{

constexpr size_t kRecord = 16;
constexpr int32_t kFrames = 256;

int32_t Int32At(const uint8_t* p)
{
    int32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float FloatAt(const uint8_t* p)
{
    float v = 0.0f;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t count = size / kRecord < 512 ? size / kRecord : 512;
    ProductFuzz::Vst3& vst3 = ProductFuzz::Vst3Instance();
    YVst3Host::Events events;
    std::vector<std::vector<uint8_t>> bytes(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* r = data + i * kRecord;
        YVst3::Event event{};
        event.sampleOffset = Int32At(r + 1) % (kFrames + 8);
        const int16_t channel = static_cast<int16_t>(r[5] % 20);
        const int16_t pitch = static_cast<int16_t>(static_cast<int8_t>(r[6]));
        const float value = FloatAt(r + 8);
        switch (r[0] % 5)
        {
        case 0:
            event.type = YVst3::Event::kNoteOnEvent;
            event.noteOn = YVst3::NoteOnEvent{channel, pitch, 0.0f, value, 0, -1};
            break;
        case 1:
            event.type = YVst3::Event::kNoteOffEvent;
            event.noteOff = YVst3::NoteOffEvent{channel, pitch, value, -1, 0.0f};
            break;
        case 2:
            event.type = YVst3::Event::kPolyPressureEvent;
            event.polyPressure = YVst3::PolyPressureEvent{channel, pitch, value, -1};
            break;
        case 3:
            bytes[i].assign(r + 8, r + 8 + (r[7] % 5));
            event.type = YVst3::Event::kDataEvent;
            event.data = YVst3::DataEvent{static_cast<uint32_t>(bytes[i].size()), 0,
                                          bytes[i].empty() ? nullptr : bytes[i].data()};
            break;
        default:
            event.type = r[7];
            break;
        }
        events.events.push_back(event);
    }
    vst3.Process(kFrames, &events);

    YVst2::AEffect& effect = ProductFuzz::Vst2Instance();
    std::vector<YVst2::MidiEvent> midi(count);
    std::vector<intptr_t> list(2 + count);
    list[0] = static_cast<intptr_t>(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* r = data + i * kRecord;
        midi[i] = YVst2::MidiEvent{};
        midi[i].type = r[0] % 3 == 0 ? r[15] : YVst2::kMidiType;
        midi[i].byteSize = static_cast<int32_t>(sizeof(YVst2::MidiEvent));
        midi[i].deltaFrames = Int32At(r + 1);
        std::memcpy(midi[i].midiData, r + 5, sizeof midi[i].midiData);
        list[2 + i] = reinterpret_cast<intptr_t>(&midi[i]);
    }
    effect.dispatcher(&effect, YVst2::effProcessEvents, 0, 0, list.data(), 0.0f);
    ProductFuzz::Vst2Process(effect, kFrames);
    return 0;
}
