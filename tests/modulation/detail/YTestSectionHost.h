#pragma once

#include "modulation/multiparameters/YMultiParameter.h"
#include "tests/modulation/detail/YTestLinkHost.h"

#include <memory>
#include <vector>

/// A plug-in stand-in for multiparameter and modulator tests: the link host with real
/// multiparameters in a list, and the plug-in switches the sections read.
class YTestSectionHost : public YTestLinkHost
{
public:
    /// Appends a multiparameter of this host with its index set; returns it.
    YMultiParameter& AddMultiParameter()
    {
        m_multiParameters.push_back(std::make_unique<YMultiParameter>(this));
        YMultiParameter& added = *m_multiParameters.back();
        added.SetIndex(static_cast<int32_t>(m_multiParameters.size()) - 1);
        return added;
    }

    int32_t GetMultiParameterCount() override { return static_cast<int32_t>(m_multiParameters.size()); }
    YMultiParameter* GetMultiParameter(int32_t index) override
    {
        return index >= 0 && index < GetMultiParameterCount() ? m_multiParameters[static_cast<size_t>(index)].get()
                                                              : nullptr;
    }
    double GetMultiParameterValue(int32_t index) override
    {
        YMultiParameter* multi = GetMultiParameter(index);
        return multi != nullptr ? multi->GetValue() : 0.0;
    }
    bool IsContinuousControlOn() override { return m_continuous; }
    bool IsUndoRestoring() override { return m_restoring; }
    int32_t GetSideChainMode() override { return m_sideChainMode; }
    int32_t GetModulatorAudioLevel() override { return m_sideChainMode; }
    int32_t GetMainInputChannelCount() override { return 2; }

    bool m_continuous = false;
    bool m_restoring = false;
    /// The audio the modulators analyse: 0 none, 1 the main input, 2 also the side chain.
    int32_t m_sideChainMode = 0;

private:
    std::vector<std::unique_ptr<YMultiParameter>> m_multiParameters;
};
