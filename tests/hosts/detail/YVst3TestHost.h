#pragma once

#include "platform/vst3/YVst3Abi.h"
#include "tools/host/YVst3HostInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

/// A VST3 host of the tests: the shared host instance (bundle loaded, ModuleEntry, factory, one
/// instance and its interfaces) with the test's checks and stereo blocks of constant inputs.
class YVst3TestHost
{
public:
    explicit YVst3TestHost(const char* path, bool initialise = true) : YVst3TestHost(new YVst3HostInstance(path, initialise, u"Test Host")) {}
    /// A host of an instance made in the test program itself (its reference is taken over).
    explicit YVst3TestHost(YVst3::FUnknown* instance) : YVst3TestHost(new YVst3HostInstance(instance, u"Test Host")) {}
    YVst3TestHost(const YVst3TestHost&) = delete;
    YVst3TestHost& operator=(const YVst3TestHost&) = delete;

    static const char* Id(const YVst3::Uid& id) { return YVst3HostInstance::Id(id); }

    /// The instance's interface of an id (with its own reference), or null.
    template <typename Interface> Interface* Query(const YVst3::Uid& id) { return instance->Query<Interface>(id); }

    /// Set-up, activation and processing switched on, as hosts start an instance.
    void Start(double rate = 48000.0, int32_t block = 512) { instance->Start(rate, block); }

    /// One stereo block with constant inputs.
    void Process(int32_t frames, float input = 0.0f, YVst3::IParameterChanges* changes = nullptr,
                 YVst3::IEventList* events = nullptr, YVst3::ProcessContext* context = nullptr)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(std::max(frames, 1)), input);
            out[c].assign(static_cast<std::size_t>(std::max(frames, 1)), -9.0f);
            inPointers[c] = in[c].data();
            outPointers[c] = out[c].data();
        }
        EXPECT_EQ(instance->Process(frames, 2, inPointers, outPointers, changes, events, &outputEvents, context),
                  YVst3::kResultOk);
    }

    /// The title of the published parameter with an id, or "?".
    std::u16string Title(YVst3::ParamID id)
    {
        for (int32_t i = 0; i < controller->getParameterCount(); ++i)
        {
            YVst3::ParameterInfo info{};
            controller->getParameterInfo(i, info);
            if (info.id == id)
                return info.title;
        }
        return u"?";
    }

    std::u16string ValueText(YVst3::ParamID id, double value)
    {
        YVst3::String128 text = {};
        EXPECT_EQ(controller->getParamStringByValue(id, value, text), YVst3::kResultOk);
        return text;
    }

    std::unique_ptr<YVst3HostInstance> instance;
    YPluginLibrary& library;
    YVst3Host::Application& application;
    YVst3::IPluginFactory* factory;
    YVst3::IComponent* component;
    YVst3::IAudioProcessor* processor;
    YVst3::IEditController* controller;
    YVst3Host::Events outputEvents;
    std::vector<float> in[2];
    std::vector<float> out[2];
    float* inPointers[2] = {};
    float* outPointers[2] = {};

private:
    explicit YVst3TestHost(YVst3HostInstance* made)
        : instance(made), library(made->Library()), application(made->Application()), factory(made->Factory()),
          component(made->Component()), processor(made->Processor()), controller(made->Controller())
    {
        EXPECT_EQ(made->Error(), "");
    }
};
