#pragma once

#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Dispatch.h"
#include "hosts/vst3/YVST3Dispatch.h"
#include "platform/system/YSystemMessageBox.h"
#include "platform/vst2/YVst2Abi.h"
#include "platform/vst3/YVst3Abi.h"
#include "tools/host/YVst3HostObjects.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The product plug-in as the fuzz targets of the host roads meet it: made once per program through
// the same creation entries the VST3 and VST2 libraries export, started as hosts start it, and
// driven only through the formats' interfaces.

namespace ProductFuzz
{

inline void IgnoreMessage(std::u16string_view) {}

/// One VST3 instance of the product: component, processor and controller are one object.
struct Vst3
{
    YVst3::IComponent* component = nullptr;
    YVst3::IAudioProcessor* processor = nullptr;
    YVst3::IEditController* controller = nullptr;

    /// One stereo block of frames constant input samples, with the block's events and changes.
    void Process(int32_t frames, YVst3::IEventList* events = nullptr, YVst3::IParameterChanges* changes = nullptr)
    {
        static std::vector<float> in(4096, 0.125f), left(4096), right(4096);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {left.data(), right.data()};
        YVst3::AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = ins;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outs;
        YVst3::ProcessData data{};
        data.processMode = YVst3::kRealtime;
        data.symbolicSampleSize = YVst3::kSample32;
        data.numSamples = frames < 4096 ? frames : 4096;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputEvents = events;
        data.inputParameterChanges = changes;
        YVst3Host::Events output;
        data.outputEvents = &output;
        processor->process(data);
    }

    /// The component's state chunk.
    std::vector<uint8_t> State()
    {
        YVst3Host::Stream stream;
        component->getState(&stream);
        return stream.data;
    }
};

inline Vst3& Vst3Instance()
{
    static Vst3* made = [] {
        YSystemMessageBox::SetReceiver(&IgnoreMessage);
        static YVst3Host::Application application(u"Fuzz Host");
        auto* v = new Vst3;
        v->processor = YVST3DispatchCreateInstance(nullptr, "Brenvatica", "Dynamics");
        void* object = nullptr;
        v->processor->queryInterface(reinterpret_cast<const char*>(YVst3::kIComponentId.bytes), &object);
        v->component = static_cast<YVst3::IComponent*>(object);
        v->processor->queryInterface(reinterpret_cast<const char*>(YVst3::kIEditControllerId.bytes), &object);
        v->controller = static_cast<YVst3::IEditController*>(object);
        v->component->initialize(&application);
        v->controller->initialize(&application);
        YVst3::ProcessSetup setup{YVst3::kRealtime, YVst3::kSample32, 4096, 48000.0};
        v->processor->setupProcessing(setup);
        v->component->setActive(1);
        v->processor->setProcessing(1);
        return v;
    }();
    return *made;
}

inline intptr_t Vst2HostCallback(YVst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == YVst2::audioMasterVersion ? 2400 : 0;
}

/// One VST2 instance of the product, resumed at 48 kHz with blocks of up to 4096 frames.
inline YVst2::AEffect& Vst2Instance()
{
    static YVst2::AEffect* effect = [] {
        YSystemMessageBox::SetReceiver(&IgnoreMessage);
        YAudioPluginVSTAdapter* adapter = YVST2DispatchCreateInstance("Brenvatica", "Dynamics", 1, &Vst2HostCallback);
        YVst2::AEffect* e = adapter->GetEffect();
        e->dispatcher(e, YVst2::effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, YVst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        e->dispatcher(e, YVst2::effSetBlockSize, 0, 4096, nullptr, 0.0f);
        e->dispatcher(e, YVst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        return e;
    }();
    return *effect;
}

/// One stereo block through processReplacing.
inline void Vst2Process(YVst2::AEffect& effect, int32_t frames)
{
    static std::vector<float> in(4096, 0.125f), left(4096), right(4096);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {left.data(), right.data()};
    effect.processReplacing(&effect, ins, outs, frames < 4096 ? frames : 4096);
}

/// The VST2 chunk (index 0 bank, 1 program).
inline std::vector<uint8_t> Vst2Chunk(YVst2::AEffect& effect, int32_t index)
{
    void* data = nullptr;
    const intptr_t size = effect.dispatcher(&effect, YVst2::effGetChunk, index, 0, &data, 0.0f);
    return size > 0 && data ? std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size)
                            : std::vector<uint8_t>{};
}

} // namespace ProductFuzz
