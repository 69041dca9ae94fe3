#include "hosts/vst2/YAudioPluginVSTAdapter.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "hosts/YHostText.h"
#include "hosts/names/YNameShortening.h"
#include "parameters/base/YParameter.h"
#include "plugin/YAudioPlugin.h"

#include <atomic>
#include <cmath>

namespace
{

/// Longest parameter name, value text and unit text written for the host.
constexpr int32_t kParameterTextLength = 24;
/// Longest program name.
constexpr int32_t kProgramNameLength = 23;
constexpr int32_t kNoOffset = 0x7fffffff;

} // namespace

bool YAudioPluginVSTAdapter::IsParameterIndex(int32_t index)
{
    YAudioPlugin& plugin = *GetPlugin();
    return index >= 0 && index < plugin.GetHostParameterCount() && index < plugin.GetRecordCount() &&
           plugin.GetParameterRecord(index).parameter != nullptr;
}

void YAudioPluginVSTAdapter::SetParameter(int32_t index, float value)
{
    YAudioPlugin& plugin = *GetPlugin();
    if (plugin.IsSendingAutomation())
        return;
    double v = value;
    if (std::isnan(v))
        v = 1.0;
    v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    plugin.SetParameterFromHost(kNoOffset, index, v);
}

float YAudioPluginVSTAdapter::GetParameter(int32_t index)
{
    YAudioPlugin& plugin = *GetPlugin();
    YTryLock lock(plugin.GetHostCallLock());
    if (!lock.Held() || !IsParameterIndex(index))
        return 0.0f;
    // A value the host set that still waits for the next block is the one it reads back.
    if (double waiting = 0.0; plugin.GetWaitingHostValue(index, waiting))
        return static_cast<float>(waiting);
    return static_cast<float>(plugin.GetParameterRecord(index).parameter->GetNormalized());
}

void YAudioPluginVSTAdapter::GetParameterText(int32_t index, int32_t kind, char* out)
{
    if (!out)
        return;
    out[0] = '\0';
    YAudioPlugin& plugin = *GetPlugin();
    static const char* const kContexts[] = {"YAudioPluginVSTAdapter::getParameterName",
                                            "YAudioPluginVSTAdapter::getParameterDisplay",
                                            "YAudioPluginVSTAdapter::getParameterLabel"};
    YString text;
    YCatchAll::Run(kContexts[kind], [&] {
        YTryLock lock(plugin.GetHostCallLock());
        if (!lock.Held() || !IsParameterIndex(index))
            return;
        if (kind == 0)
            text = plugin.GetParameterName(index, true);
        else if (kind == 1)
            text = plugin.GetParameterRecord(index).parameter->GetDisplayText();
        // The unit text (kind 2) is empty for the plug-in's parameters.
    });
    YCatchAll::Run(kContexts[kind], [&] {
        if (kind == 0)
            text = ShortenName(text, kParameterTextLength);
        YHostText::WriteLatin1(text, out, kParameterTextLength);
    });
}

void YAudioPluginVSTAdapter::GetProgramName(char* out)
{
    if (!out)
        return;
    // The product has no program names; a bank prefix ending in "~" would be cut.
    YString name;
    const int32_t tilde = name.FindLastNoCase(YString::FromLiteral("~"), name.Length());
    if (tilde >= 0)
        name = name.Mid(tilde + 1, name.Length());
    YHostText::WriteLatin1(name, out, kProgramNameLength);
}

intptr_t YAudioPluginVSTAdapter::GetChunk(void** data)
{
    m_chunk.Close();
    SaveState(m_chunk);
    if (data)
        *data = const_cast<uint8_t*>(m_chunk.GetData());
    return static_cast<intptr_t>(m_chunk.GetSize());
}

intptr_t YAudioPluginVSTAdapter::SetChunk(void* data, intptr_t size)
{
    YMemoryBlock block;
    if (data && size > 0)
        block.Attach(data, size);
    return LoadState(block) ? 1 : 0;
}

void YAudioPluginVSTAdapter::BeginParameterEdit(int32_t index)
{
    CallHost(YVst2::audioMasterBeginEdit, index);
}

void YAudioPluginVSTAdapter::SetParameterAutomated(int32_t index, double value)
{
    YAudioPlugin& plugin = *GetPlugin();
    plugin.RaiseAutomationSending();
    SetParameter(index, static_cast<float>(value));
    CallHost(YVst2::audioMasterAutomate, index, 0, nullptr, static_cast<float>(value));
    plugin.LowerAutomationSending();
}

void YAudioPluginVSTAdapter::EndParameterEdit(int32_t index)
{
    CallHost(YVst2::audioMasterEndEdit, index);
}

void YAudioPluginVSTAdapter::ReportLatency(int32_t latency)
{
    YAudioPluginInterface::ReportLatency(latency);
    // The host reads the record on threads of its own (some only in their audio callback): the
    // field changes in one step, and the call comes from whichever thread found the change (the
    // library's timer thread among them), so that a host that never idles the effect hears it.
    std::atomic_ref<int32_t>(m_effect.initialDelay).store(latency, std::memory_order_release);
    YCatchAll::Run("YAudioPluginVSTAdapter::ReportLatency", [&] { CallHost(YVst2::audioMasterIOChanged); });
}

void YAudioPluginVSTAdapter::UpdateParameterNames()
{
    YCatchAll::Run("YAudioPluginVSTAdapter::UpdateParameterNames", [&] { CallHost(YVst2::audioMasterUpdateDisplay); });
}

void YAudioPluginVSTAdapter::ReportRestoredValues()
{
    YCatchAll::Run("YAudioPluginVSTAdapter::ReportRestoredValues", [&] { CallHost(YVst2::audioMasterUpdateDisplay); });
}

void YAudioPluginVSTAdapter::NotifyPresetChanged()
{
    YCatchAll::Run("YAudioPluginVSTAdapter::NotifyPresetChanged", [&] { CallHost(YVst2::audioMasterUpdateDisplay); });
}
