/*
 * Plays the host for an AAX plug-in in tests: it hands over fake host objects, stores what the
 * plug-in does with them in public members, and drives one instance through parameters, chunks and
 * audio blocks. Registration fills a tree of collection, effect, component and property map, in
 * which the parent owns its children through unique_ptr and the plug-in sees raw pointers.
 * YAaxTestHost searches that tree for the component with the wanted stem formats, takes its render
 * callback and creates the instance. Creation must succeed before a block is rendered or a
 * parameter is read, since those methods use the callback and the instance unchecked.
 */
#pragma once

#include "platform/aax/YAaxAbi.h"
#include "platform/system/YPluginLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

/// The host side of the AAX declarations for the tests: the objects a host hands the plug-in at
/// registration and while an instance lives, each recording what the plug-in does with it.
namespace YAaxHost
{

using namespace YAax;

struct Text final : IText
{
    std::string value;
    // Null is stored as an empty string, because assigning a null pointer to std::string is
    // undefined. The pointer Get returns stays valid only until value changes.
    void Set(const char* text) override { value = text ? text : ""; }
    const char* Get() const override { return value.c_str(); }
};

struct PropertyMap final : IPropertyMap
{
    std::vector<std::pair<uint32_t, int64_t>> properties;
    Result AddProperty(uint32_t property, int64_t value) override
    {
        // Duplicates are kept rather than overwritten, so a test can see that a property was added
        // twice. Get returns the first one.
        properties.emplace_back(property, value);
        return kSuccess;
    }
    int64_t Get(uint32_t property) const
    {
        for (const auto& p : properties)
            if (p.first == property)
                return p.second;
        // Marks a property that was never added; a stored value of -1 looks the same to the
        // caller.
        return -1;
    }
};

/// One declared render-context field: its kind, index, two numbers and a name.
struct Field
{
    // The trailing defaults let the short declarations leave out what they lack. AddDataInPort(3,
    // 16, 1) is recorded as kind "port", index 3, a 16, b 1 and an empty name, while AddAudioIn(0)
    // has 0 for both numbers.
    Field(std::string k, uint32_t i, uint32_t first = 0, uint32_t second = 0, std::string n = std::string())
        : kind(std::move(k)), index(i), a(first), b(second), name(std::move(n))
    {
    }
    std::string kind;
    uint32_t index;
    uint32_t a;
    uint32_t b;
    std::string name;
    // Compares all five members, so a test can check a whole list of declared fields against an
    // expected one in a single comparison, order included.
    bool operator==(const Field&) const = default;
};

// Records the fields in the order the plug-in declares them, along with the callback and the
// property map they are finally registered with.
struct Component final : IComponentDescriptor
{
    std::vector<Field> fields;
    // Owns every map handed out, registered or not. The unique_ptr keeps a map's address fixed
    // when the vector grows, so pointers the plug-in holds stay valid.
    std::vector<std::unique_ptr<PropertyMap>> maps;
    PropertyMap* properties = nullptr;
    ProcessProc proc = nullptr;
    // Set to false to make NewPropertyMap return null, which exercises the plug-in's handling of a
    // host that refuses.
    bool giveMap = true;

    Result AddAudioIn(uint32_t f) override { return Add({"in", f}); }
    Result AddSideChainIn(uint32_t f) override { return Add({"side", f}); }
    Result AddAudioOut(uint32_t f) override { return Add({"out", f}); }
    // The name becomes a std::string, so it must not be null; the same holds for AddMIDINode.
    Result AddAuxOutputStem(uint32_t f, uint32_t format, const char* name) override { return Add({"aux", f, format, 0, name}); }
    Result AddAudioBufferLength(uint32_t f) override { return Add({"length", f}); }
    Result AddDataInPort(uint32_t f, uint32_t size, uint32_t type) override { return Add({"port", f, size, type}); }
    Result AddPrivateData(uint32_t f, uint32_t size, uint32_t options) override { return Add({"private", f, size, options}); }
    Result AddMIDINode(uint32_t f, uint32_t type, const char* name, uint32_t mask) override { return Add({"midi", f, type, mask, name}); }
    IPropertyMap* NewPropertyMap() override
    {
        if (!giveMap)
            return nullptr;
        maps.push_back(std::make_unique<PropertyMap>());
        return maps.back().get();
    }
    Result AddProcessProc(ProcessProc p, IPropertyMap* map) override
    {
        proc = p;
        // The downcast relies on the map having come from NewPropertyMap of these test objects. A
        // null map stays null, and a second registration replaces both the callback and the map.
        properties = static_cast<PropertyMap*>(map);
        return kSuccess;
    }
    // Without a map the format reads as 0. With a map that lacks the property, the -1 from Get
    // turns into 0xFFFFFFFF, so such a component is not mistaken for one of a real format in
    // Effect::Find.
    uint32_t InputFormat() const { return properties ? static_cast<uint32_t>(properties->Get(kPropertyInputStemFormat)) : 0; }
    uint32_t OutputFormat() const { return properties ? static_cast<uint32_t>(properties->Get(kPropertyOutputStemFormat)) : 0; }

private:
    Result Add(Field field)
    {
        fields.push_back(std::move(field));
        return kSuccess;
    }
};

struct Effect final : IEffectDescriptor
{
    // Owns all descriptors handed out, whereas components lists just those the plug-in added, in
    // that order. A descriptor that was created but never added is therefore invisible to Find.
    std::vector<std::unique_ptr<Component>> made;
    std::vector<Component*> components;
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    // Indexed by procedure id. Ids of 2 and above are accepted with success but not stored, and a
    // slot stays null until its procedure is added.
    void* procs[2] = {};
    bool giveComponents = true;

    IComponentDescriptor* NewComponentDescriptor() override
    {
        if (!giveComponents)
            return nullptr;
        made.push_back(std::make_unique<Component>());
        return made.back().get();
    }
    Result AddComponent(IComponentDescriptor* component) override
    {
        components.push_back(static_cast<Component*>(component));
        return kSuccess;
    }
    Result AddName(const char* name) override
    {
        names.emplace_back(name);
        return kSuccess;
    }
    Result AddCategory(uint32_t category) override
    {
        categories.push_back(category);
        return kSuccess;
    }
    Result AddProcPtr(void* proc, uint32_t id) override
    {
        if (id < 2)
            procs[id] = proc;
        return kSuccess;
    }
    /// The component of a stem configuration, or null.
    Component* Find(uint32_t input, uint32_t output) const
    {
        // The first match wins if two components declare the same pair of formats.
        for (Component* c : components)
            if (c->InputFormat() == input && c->OutputFormat() == output)
                return c;
        return nullptr;
    }
};

struct Collection final : ICollection
{
    std::vector<std::unique_ptr<Effect>> made;
    // Pairs the id given at registration with a pointer into made, so the entries are valid as
    // long as this collection lives.
    std::vector<std::pair<std::string, Effect*>> effects;
    std::string manufacturer;
    std::vector<std::string> packages;
    uint32_t version = 0;
    bool giveDescriptor = true;

    IEffectDescriptor* NewDescriptor() override
    {
        if (!giveDescriptor)
            return nullptr;
        made.push_back(std::make_unique<Effect>());
        return made.back().get();
    }
    Result AddEffect(const char* id, IEffectDescriptor* effect) override
    {
        effects.emplace_back(id, static_cast<Effect*>(effect));
        return kSuccess;
    }
    Result SetManufacturerName(const char* name) override
    {
        manufacturer = name;
        return kSuccess;
    }
    Result AddPackageName(const char* name) override
    {
        packages.emplace_back(name);
        return kSuccess;
    }
    Result SetPackageVersion(uint32_t v) override
    {
        version = v;
        return kSuccess;
    }
};

/// A transport the test sets field by field; the sample location can be refused.
struct HostTransport final : ITransport
{
    bool answersLocation = true;
    int64_t samples = 0;
    double tempo = 120.0;
    int64_t ticks = 0;
    int32_t numerator = 4;
    int32_t denominator = 4;
    bool looping = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    bool playing = false;

    Result SampleLocation(int64_t* s) override
    {
        // On refusal the caller's variable is left untouched, so a plug-in that ignores the result
        // works with whatever it held before.
        if (!answersLocation)
            return kNullObject;
        *s = samples;
        return kSuccess;
    }
    Result Tempo(double* t) override
    {
        *t = tempo;
        return kSuccess;
    }
    Result TickPosition(int64_t* t) override
    {
        *t = ticks;
        return kSuccess;
    }
    Result Meter(int32_t* n, int32_t* d) override
    {
        *n = numerator;
        *d = denominator;
        return kSuccess;
    }
    Result LoopState(bool* on, int64_t* start, int64_t* end) override
    {
        *on = looping;
        *start = loopStart;
        *end = loopEnd;
        return kSuccess;
    }
    Result IsPlaying(bool* p) override
    {
        *p = playing;
        return kSuccess;
    }
};

/// The host controller: stem formats, sample rate, latency, gestures, set requests (answered at
/// once with the host's update, as a host echoes a value) and packets.
struct Controller final : IHostController
{
    struct Call
    {
        std::string what;
        std::string id;
        double value = 0.0;
        // The default initialiser runs when the record is built inside a controller method, so it
        // captures the thread that made the call. Tests can use it to tell on which thread a
        // gesture or set request arrived.
        std::thread::id thread = std::this_thread::get_id();
    };

    /// Copies of the records (the effect calls from the host's threads and its timer thread).
    std::vector<Call> Calls() const
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return calls;
    }
    std::vector<int32_t> Latencies() const
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        return latencies;
    }

    // Recursive because SetParameterValueRequest calls into the plug-in while holding it. If that
    // update calls back into the controller on the same thread, for instance with TouchParameter,
    // a plain mutex would deadlock.
    mutable std::recursive_mutex lock;
    float rate = 48000.0f;
    uint32_t input = 0x00010002;
    uint32_t output = 0x00010002;
    bool answersFormats = true;
    std::vector<int32_t> latencies;
    std::vector<Call> calls;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> packets;
    HostTransport transport;
    // The instance that receives the echoed update, set by YAaxTestHost::Create. While it is null,
    // a set request is recorded but not answered.
    IEffectParameters* echo = nullptr;

    Result SampleRate(float* r) override
    {
        *r = rate;
        return kSuccess;
    }
    Result InputStemFormat(uint32_t* f) override
    {
        // One flag governs both stem format queries, and a refused query leaves the output
        // variable as it was.
        if (!answersFormats)
            return kNullObject;
        *f = input;
        return kSuccess;
    }
    Result OutputStemFormat(uint32_t* f) override
    {
        if (!answersFormats)
            return kNullObject;
        *f = output;
        return kSuccess;
    }
    Result SetSignalLatency(int32_t samples) override
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        latencies.push_back(samples);
        return kSuccess;
    }
    ITransport* Transport() override { return &transport; }
    Result TouchParameter(const char* id) override
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        calls.push_back({"touch", id});
        return kSuccess;
    }
    Result ReleaseParameter(const char* id) override
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        calls.push_back({"release", id});
        return kSuccess;
    }
    Result SetParameterValueRequest(const char* id, double value) override
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // Recorded before the echo, so calls the plug-in makes in response to the update appear
        // after the "set" entry that caused them.
        calls.push_back({"set", id, value});
        if (echo)
            echo->UpdateParameterNormalizedValue(id, value, kUpdateSourceUnspecified);
        return kSuccess;
    }
    Result PostPacket(uint32_t field, const void* data, uint32_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The bytes are copied, so the record does not depend on the plug-in's buffer after the
        // call returns.
        packets.emplace_back(field, std::vector<uint8_t>(bytes, bytes + size));
        return kSuccess;
    }
};

struct MIDIIn final : IMIDIInputNode
{
    std::vector<MIDIPacket> packets;
    MIDIBuffer buffer{};
    MIDIBuffer* GetNodeBuffer() override
    {
        // Count and pointer are refreshed on every request, because adding packets may move the
        // vector's storage. The returned buffer describes the packets only until they are next
        // added to or cleared.
        buffer.count = static_cast<uint32_t>(packets.size());
        buffer.packets = packets.data();
        return &buffer;
    }
    void Add(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
    {
        MIDIPacket packet{};
        packet.timestamp = time;
        // Every packet added here is a three-byte message, whatever its status byte.
        packet.length = 3;
        packet.data[0] = status;
        packet.data[1] = data1;
        packet.data[2] = data2;
        packets.push_back(packet);
    }
};

struct MIDIOut final : IMIDIOutputNode
{
    // Collects over all blocks, as Process does not clear it; a test that wants the output of one
    // block clears it first.
    std::vector<MIDIPacket> posted;
    Result PostMIDIPacket(const MIDIPacket* packet) override
    {
        posted.push_back(*packet);
        return kSuccess;
    }
};

struct ViewContainer final : IViewContainer
{
    std::vector<std::string> calls;
    Result SetViewSize(const ViewSize& size) override
    {
        // Vertical comes before horizontal: a view 300 high and 400 wide is recorded as "size 300
        // 400".
        calls.push_back("size " + std::to_string(size.vertical) + " " + std::to_string(size.horizontal));
        return kSuccess;
    }
    int32_t Type() override { return type; }
    void* NativePointer() override { return native; }
    /// The container's kind and the host's native view it holds (none by default).
    int32_t type = kViewContainerWindowHandle;
    void* native = nullptr;
    uint32_t ModifierKeys() override { return 0; }
    Result ParameterMouseDown(const char* id, uint32_t) override
    {
        calls.push_back(std::string("down ") + id);
        return kSuccess;
    }
    Result ParameterMouseUp(const char* id, uint32_t) override
    {
        calls.push_back(std::string("up ") + id);
        return kSuccess;
    }
};

} // namespace YAaxHost

/// An AAX host of the tests: it loads a library, registers it through ACFRegisterPlugin,
/// creates an instance of the component of its stem formats through the description's creation
/// procedure, initialises it with its controller and renders blocks through the component's
/// render callback with a render context of its own, only through the AAX declarations.
class YAaxTestHost
{
public:
    static constexpr uint32_t kMono = 0x00000001;
    static constexpr uint32_t kStereo = 0x00010002;

    // Loads, starts up, registers, then creates, in that order. A missing entry point, an effect
    // count other than one or an unmatched format pair ends the construction early with effect and
    // process still null, so a test should check effect before using the host.
    explicit YAaxTestHost(const char* path, uint32_t input = kStereo, uint32_t output = kStereo) : library(path)
    {
        EXPECT_TRUE(library.IsOpen()) << library.Error();
        auto startup = library.Symbol<YAax::Result (*)(void*)>("ACFStartup");
        auto registration = library.Symbol<YAax::Result (*)(YAax::ICollection*)>("ACFRegisterPlugin");
        if (!startup || !registration)
            return;
        EXPECT_EQ(startup(nullptr), YAax::kSuccess);
        EXPECT_EQ(registration(&collection), YAax::kSuccess);
        if (collection.effects.size() != 1)
            return;
        description = collection.effects[0].second;
        const YAaxHost::Component* component = description->Find(input, output);
        if (!component)
            return;
        process = component->proc;
        // The procedure was registered as an untyped pointer and gets its real signature back
        // here. Create calls it with no arguments.
        Create(reinterpret_cast<YAax::CreateEffectParametersProc>(description->procs[YAax::kProcCreateEffectParameters]),
               input, output);
    }
    /// A host of an instance made in the test program itself, rendered through its callback.
    YAaxTestHost(YAax::IEffectParameters* made, YAax::ProcessProc callback, uint32_t input = kStereo,
                 uint32_t output = kStereo)
        : library("")
    {
        process = callback;
        // Once Create has stored it in effect, the instance belongs to this host and is deleted by
        // the destructor, so it must have been allocated with new.
        Create([&] { return made; }, input, output);
    }
    ~YAaxTestHost()
    {
        // The instance goes first, while its code is still loaded and the controller it was
        // initialised with still exists. Shutdown follows, and library, as the first member
        // declared, is destroyed last.
        delete effect;
        if (auto shutdown = library.Symbol<YAax::Result (*)(void*)>("ACFShutdown"))
            shutdown(nullptr);
    }
    YAaxTestHost(const YAaxTestHost&) = delete;
    YAaxTestHost& operator=(const YAaxTestHost&) = delete;

    /// One block: every input channel constant, outputs preset to -9, the MIDI input packets
    /// given to the node and consumed.
    void Process(int32_t frames, float input = 0.0f)
    {
        // At least one sample is allocated, so a block of 0 frames still has real channel pointers
        // while length stays 0. The preset of -9 then shows whether the plug-in wrote to the
        // output anyway.
        const auto size = static_cast<std::size_t>(std::max(frames, 1));
        in.assign(static_cast<std::size_t>(inputs), std::vector<float>(size, input));
        out.assign(static_cast<std::size_t>(outputs), std::vector<float>(size, -9.0f));
        // The pointers are set anew for each block, since assigning the vectors can move their
        // storage.
        for (int32_t c = 0; c < inputs; ++c)
            inPointers[c] = in[static_cast<std::size_t>(c)].data();
        for (int32_t c = 0; c < outputs; ++c)
            outPointers[c] = out[static_cast<std::size_t>(c)].data();
        length = frames;
        Render();
        // Cleared after rendering so the next block doesn't repeat the events. Calling Render
        // directly skips this, and packets still queued are presented again.
        midiIn.packets.clear();
    }
    /// One block over the buffers already in place.
    void Render()
    {
        // The position in this array is the field index the callback reads: inputs at 0, outputs
        // at 2, block length at 3, MIDI in at 5, MIDI out at 6 and private data at 7. Entries 1
        // and 4 are null. The MIDI nodes are cast to their interfaces first, because a void
        // pointer must be turned back into exactly the type it was made from.
        void* fields[8] = {inPointers, nullptr, outPointers, &length, nullptr,
                           static_cast<YAax::IMIDIInputNode*>(&midiIn), static_cast<YAax::IMIDIOutputNode*>(&midiOut),
                           privateData};
        YAax::RenderContext context = fields;
        // Passes a range of one context, given by its start and the position just past it.
        process(&context, &context + 1);
    }

    std::string Name(const char* id, int32_t length)
    {
        YAaxHost::Text text;
        EXPECT_EQ(effect->GetParameterNameOfLength(id, &text, length), YAax::kSuccess);
        return text.value;
    }
    std::string ValueText(const char* id, double value, int32_t length)
    {
        YAaxHost::Text text;
        EXPECT_EQ(effect->GetParameterStringFromValue(id, value, &text, length), YAax::kSuccess);
        return text.value;
    }
    double Value(const char* id)
    {
        // If the call fails without writing, the caller gets -1, which lies outside the normalised
        // range and can't pass for a real value.
        double value = -1.0;
        EXPECT_EQ(effect->GetParameterNormalizedValue(id, &value), YAax::kSuccess);
        return value;
    }
    /// The plug-in's chunk as a host saves it: the size, then a record of exactly that size.
    std::vector<uint8_t> SaveChunk(uint32_t id)
    {
        uint32_t size = 0;
        EXPECT_EQ(effect->GetChunkSize(id, &size), YAax::kSuccess);
        // The size from GetChunkSize fixes the allocation, so ReadChunk must not write more data
        // than it announced.
        std::vector<uint8_t> record(static_cast<std::size_t>(YAax::ChunkRecordBytes(static_cast<int32_t>(size))));
        auto* chunk = reinterpret_cast<YAax::ChunkRecord*>(record.data());
        EXPECT_EQ(effect->ReadChunk(id, chunk), YAax::kSuccess);
        EXPECT_EQ(static_cast<uint32_t>(chunk->size), size);
        return std::vector<uint8_t>(chunk->data, chunk->data + chunk->size);
    }
    YAax::Result LoadChunk(uint32_t id, const std::vector<uint8_t>& bytes)
    {
        // The vector starts zeroed, so apart from the size and the data the record reaches the
        // plug-in as zeros. The result is returned rather than checked, which lets tests load
        // chunks they expect to be refused.
        std::vector<uint8_t> record(static_cast<std::size_t>(YAax::ChunkRecordBytes(static_cast<int32_t>(bytes.size()))));
        auto* chunk = reinterpret_cast<YAax::ChunkRecord*>(record.data());
        chunk->size = static_cast<int32_t>(bytes.size());
        // An empty vector may return a null data pointer, which memcpy doesn't accept even for a
        // length of 0.
        if (!bytes.empty())
            std::memcpy(chunk->data, bytes.data(), bytes.size());
        return effect->WriteChunk(id, chunk);
    }

    YPluginLibrary library;
    YAaxHost::Collection collection;
    YAaxHost::Effect* description = nullptr;
    YAaxHost::Controller controller;
    YAaxHost::MIDIIn midiIn;
    YAaxHost::MIDIOut midiOut;
    YAax::IEffectParameters* effect = nullptr;
    YAax::ProcessProc process = nullptr;
    int32_t inputs = 2;
    int32_t outputs = 2;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    // Filled by Process up to the channel counts, so inputs and outputs must not exceed 16.
    float* inPointers[16] = {};
    float* outPointers[16] = {};
    int32_t length = 0;
    alignas(8) uint8_t privateBlock[8] = {};
    // What Render passes as private data. Create prepares privateBlock itself, so pointing this
    // elsewhere changes what the callback sees but not what the instance prepared.
    void* privateData = privateBlock;

private:
    template <typename Make> void Create(Make make, uint32_t input, uint32_t output)
    {
        // The factory isn't run without a callback, as the instance could not be rendered.
        if (!process)
            return;
        effect = make();
        if (!effect)
            return;
        inputs = YAax::StemChannelCount(input);
        outputs = YAax::StemChannelCount(output);
        // Formats and echo are in place before Initialize, because the plug-in may query the
        // controller or request a parameter value from within that call.
        controller.input = input;
        controller.output = output;
        controller.echo = effect;
        EXPECT_EQ(effect->Initialize(&controller), YAax::kSuccess);
        // The 7 must match the position of privateData in the array built by Render, so that the
        // callback finds the block the instance prepared here.
        EXPECT_EQ(effect->PreparePrivateData(7, privateBlock, sizeof privateBlock), YAax::kSuccess);
    }
};
