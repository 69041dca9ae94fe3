/*
 * Attaches source modulation to parameters, registers its host parameters beside them and passes
 * block size and rate on; EnableModulation must precede AddToHost, or only the bare parameter is
 * registered.
 */
#include "plugin/YAudioPluginBase.h"

#include "modulation/parametermodulation/YSourceModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YSharedParameterState.h"

#include <memory>

void YAudioPluginBase::Parameter::EnableModulation(YParameterDouble& parameter, YModulationSourceRegistry& registry)
{
    // Any existing modulation stays, since AddToHost may already have handed out the addresses of
    // its host parameters.
    if (parameter.GetModulation() != nullptr)
        return;
    parameter.SetModulation(std::make_unique<YSourceModulation>(registry, &parameter, parameter.GetOwner()));
    YSharedParameterState::Get().modulationRun = 1;
}

void YAudioPluginBase::AddToHost(YParameterDouble* parameter, const YString& group)
{
    AddParameter(parameter, group);
    // The cast gives null both for no modulation and for one of another type.
    auto* const modulation = dynamic_cast<YSourceModulation*>(parameter->GetModulation());
    if (modulation == nullptr)
        return;
    for (int32_t i = 0; i < YSourceModulation::kHostParameters; ++i)
        AddParameter(&modulation->GetHostParameter(i), group);
}

void YAudioPluginBase::SetupModulation(int32_t maxBlock, double rate)
{
    m_modulationSources.SetMaxBlock(maxBlock);
    m_modulationSources.SetSampleRate(rate);
    // Modulation attached after this loop gets no block size until the next call.
    for (int32_t i = 0; i < GetParameterCount(); ++i)
        if (auto* const modulation = dynamic_cast<YSourceModulation*>(GetParameter(i)->GetModulation()))
            modulation->SetMaxBlock(maxBlock);
}
