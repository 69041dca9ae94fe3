/*
 * Answers the host's controller calls: parameter lists, values and texts, MIDI controller
 * assignments, the single unit with its program list, and the edits and restarts sent back through
 * the component handler. A value set here goes to the plug-in and, while it is active or
 * processing, also into m_pendingValues until process clears them. Reads look there first, then in
 * the plug-in, and fall back on m_parameters while the plug-in is locked. Bypass has its own id
 * and is tested before the split at kMIDIControllerBase, below which an id is a parameter index.
 */
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "hosts/YHostText.h"
#include "parameters/base/YParameter.h"
#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace YVst3;

namespace
{

// One program for each value of a MIDI program change, matching the 0 to 127 that
// ApplyParameterPoint schedules.
constexpr int32_t kProgramCount = 128;
/// A host value without a sample offset: it applies at once.
constexpr int32_t kNoOffset = 0x7fffffff;

// Copies at most 127 characters, which leaves room for the closing zero in the 128 units. The step
// through unsigned char stops sign extension where char is signed: byte 0xE9 becomes 0x00E9, not
// 0xFFE9.
void WriteAscii(const char* text, String128 out)
{
    int32_t i = 0;
    for (; text[i] != '\0' && i < 127; ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    out[i] = 0;
}

} // namespace

int32_t YAudioPluginVST3Adapter::getParameterCount()
{
    return m_parameters.Count();
}

tresult YAudioPluginVST3Adapter::getParameterInfo(int32_t paramIndex, ParameterInfo& info)
{
    const ParameterInfo* found = m_parameters.At(paramIndex);
    if (!found)
        return kResultFalse;
    info = *found;
    return kResultOk;
}

// Plain and normalised values are the same for this adapter, so both conversions return their
// input. Readable units come from getParamStringByValue instead.
ParamValue YAudioPluginVST3Adapter::normalizedParamToPlain(ParamID, ParamValue valueNormalized)
{
    return valueNormalized;
}

ParamValue YAudioPluginVST3Adapter::plainParamToNormalized(ParamID, ParamValue plainValue)
{
    return plainValue;
}

// Takes the freshest value it can get: one still pending, then the plug-in's own, then the last
// one stored if the plug-in is locked. MIDI controllers have no value to read back and answer 0.
ParamValue YAudioPluginVST3Adapter::getParamNormalized(ParamID id)
{
    return YCatchAll::Run("YAudioPluginVST3Adapter::getParamNormalized", 0.0, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        if (id == kBypassId)
            return plugin.m_bypass.GetNormalized() > 0.5 ? 1.0 : 0.0;
        if (id >= kMIDIControllerBase)
            return 0.0;
        {
            // Released at the end of this block, before the host call lock is tried, so this
            // method does not hold the two together.
            YScopedLock lock(m_pendingLock);
            for (const auto& pending : m_pendingValues)
                if (pending.first == id)
                    return pending.second;
        }
        YTryLock lock(plugin.GetHostCallLock());
        // While a load or a rebuild holds the plug-in, the value answered last stands: a host
        // never reads a value the plug-in did not have.
        if (!lock.Held())
            return m_parameters.GetValue(id);
        const int32_t index = static_cast<int32_t>(id);
        if (index >= plugin.GetHostParameterCount() || index >= plugin.GetRecordCount() ||
            !plugin.GetParameterRecord(index).parameter)
            return 0.0;
        const double value = plugin.GetParameterRecord(index).parameter->GetNormalized();
        // Stored as the answer for a later call that finds the plug-in locked.
        m_parameters.SetValue(id, value);
        return value;
    });
}

// Keeps the value in up to three places: m_parameters for fallback reads, the plug-in itself, and
// m_pendingValues for reads before the next block. The result for a real number comes from
// m_parameters alone; the later steps do not change it.
tresult YAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value)
{
    // A NaN is no value: refused before it is stored anywhere; infinities become the range's ends.
    if (std::isnan(value))
        return kResultFalse;
    value = std::clamp(value, 0.0, 1.0);
    const tresult result = m_parameters.SetValue(id, value) ? kResultOk : kResultFalse;
    if (id == kBypassId)
    {
        // The controller and the processor are one object: the bypass the host sets on the
        // controller is the plug-in's, read back and heard from the next block on (the process
        // call that carries the same change sets it again).
        YCatchAll::Run("YAudioPluginVST3Adapter::setParamNormalized", [&] { GetPlugin()->SetBypass(value > 0.5); });
        return result;
    }
    // A MIDI controller value stops at m_parameters here; it reaches the plug-in as a point in
    // process, through ApplyParameterPoint.
    if (id >= kMIDIControllerBase)
        return result;
    // The controller and the processor are one object: the value is the plug-in's at once (while
    // blocks run it waits in its slot for the next one, which applies it unless the host's own
    // queue carries a newer value), in the state saved next and heard after that state loads.
    YCatchAll::Run("YAudioPluginVST3Adapter::setParamNormalized", [&] {
        YAudioPlugin& plugin = *GetPlugin();
        if (!plugin.IsSendingAutomation())
            plugin.SetParameterFromHost(kNoOffset, static_cast<int32_t>(id), value);
    });
    if (!m_active && !m_processing)
        return result;
    // Until a block has taken it, the value set is the one read back.
    YScopedLock lock(m_pendingLock);
    // Keeps one entry per id: setting 0.3 and then 0.7 before a block leaves a single entry with
    // 0.7, so the list grows with the ids touched and not with the calls.
    for (auto& pending : m_pendingValues)
        if (pending.first == id)
        {
            pending.second = value;
            return result;
        }
    m_pendingValues.emplace_back(id, value);
    return result;
}

// The text depends on the kind of id: On or Off for bypass, the parameter's own formatting, or
// four decimals such as 0.5000 for a MIDI controller.
tresult YAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    if (std::isnan(valueNormalized))
        return kResultFalse;
    valueNormalized = std::clamp(valueNormalized, 0.0, 1.0);
    return YCatchAll::Run("YAudioPluginVST3Adapter::getParamStringByValue", kResultFalse, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        YString text;
        if (id == kBypassId)
        {
            text = YString::FromLiteral(valueNormalized > 0.5 ? "On" : "Off");
        }
        else if (id < kMIDIControllerBase)
        {
            // Only tried, so the host does not wait here for a load or a rebuild; the text is then
            // left empty.
            YTryLock lock(plugin.GetHostCallLock());
            const int32_t index = static_cast<int32_t>(id);
            if (lock.Held() && index < plugin.GetHostParameterCount() && index < plugin.GetRecordCount() &&
                plugin.GetParameterRecord(index).parameter)
                text = plugin.GetParameterRecord(index).parameter->FormatNormalized(valueNormalized);
        }
        else
        {
            char number[64];
            // std::clamp lets a negative zero through, which would print as -0.0000, so it is
            // replaced by a plain 0. Other values this small print as 0.0000 either way.
            std::snprintf(number, sizeof number, "%.4f", std::fabs(valueNormalized) < 1e-6 ? 0.0 : valueNormalized);
            text = YString(number);
        }
        YHostText::WriteUnits(text, string, 128);
        return kResultOk;
    });
}

// The reverse of getParamStringByValue for bypass and parameters. An id with no parameter behind
// it gives 0 and still succeeds.
tresult YAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    return YCatchAll::Run("YAudioPluginVST3Adapter::getParamValueByString", kResultFalse, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        const int32_t index = static_cast<int32_t>(id);
        double value = 0.0;
        if (id == kBypassId)
        {
            const YString text = YHostText::ReadUnits(string, 128);
            // The length test keeps a longer text such as "Once" from matching on its first two
            // letters. "on" and "ON" give 1, and text other than that word counts as off.
            value = text.Length() == 2 && text.CompareNoCase(0, YString::FromLiteral("On"), 0, 2) == 0 ? 1.0 : 0.0;
        }
        else if (id < kMIDIControllerBase && index < plugin.GetRecordCount() && plugin.GetParameterRecord(index).parameter)
            value = plugin.GetParameterRecord(index).parameter->ParseNormalized(YHostText::ReadUnits(string, 128));
        valueNormalized = value;
        return kResultOk;
    });
}

// The adapter owns one reference to the current handler. Passing null gives it up, after which the
// edits and restarts below are no longer sent.
tresult YAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler)
{
    // The timer's reports go to the handler: it is exchanged between ticks.
    YScopedLock timer(GetTimerLock());
    if (handler == m_componentHandler)
        return kResultOk;
    // The new handler is referenced before the old one is released, so whatever that release sets
    // off cannot end the new one first.
    if (handler)
        handler->addRef();
    if (m_componentHandler)
        m_componentHandler->release();
    m_componentHandler = handler;
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::setKnobMode(int32_t)
{
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::openHelp(TBool)
{
    return kResultFalse;
}

tresult YAudioPluginVST3Adapter::openAboutBox(TBool)
{
    return kResultFalse;
}

tresult YAudioPluginVST3Adapter::getMidiControllerAssignment(int32_t, int16_t channel, int16_t midiControllerNumber,
                                                             ParamID& id)
{
    // Only the controllers the plug-in publishes have an assignment: one channel of them for an
    // effect, 16 for an instrument.
    if (midiControllerNumber < 0 || midiControllerNumber >= kMIDIControllers)
        return kResultFalse;
    if (!HasAudioInputs() && (channel < 0 || channel >= 16))
        return kResultFalse;
    // This is the layout ApplyParameterPoint takes apart: controller 7 on channel 2 of an
    // instrument gives kMIDIControllerBase + 2 * kMIDIControllers + 7. An effect gets
    // kMIDIControllerBase + 7 whatever the channel, and the point then arrives as channel 0.
    id = kMIDIControllerBase + static_cast<ParamID>(midiControllerNumber);
    if (!HasAudioInputs())
        id += static_cast<ParamID>(kMIDIControllers * channel);
    return kResultOk;
}

int32_t YAudioPluginVST3Adapter::getUnitCount()
{
    return 1;
}

// The root unit with id 0 is the only one, and -1 is how VST3 says it has no parent.
// kProgramListId ties it to the list that getProgramListInfo describes.
tresult YAudioPluginVST3Adapter::getUnitInfo(int32_t unitIndex, UnitInfo& info)
{
    if (unitIndex != 0)
        return kResultFalse;
    info = UnitInfo{};
    info.id = 0;
    info.parentUnitId = -1;
    WriteAscii("Root", info.name);
    info.programListId = static_cast<int32_t>(kProgramListId);
    return kResultOk;
}

int32_t YAudioPluginVST3Adapter::getProgramListCount()
{
    return 1;
}

tresult YAudioPluginVST3Adapter::getProgramListInfo(int32_t listIndex, ProgramListInfo& info)
{
    if (listIndex != 0)
        return kResultFalse;
    info = ProgramListInfo{};
    info.id = static_cast<int32_t>(kProgramListId);
    WriteAscii("Presets", info.name);
    info.programCount = kProgramCount;
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::getProgramName(int32_t listId, int32_t programIndex, String128 name)
{
    if (listId != static_cast<int32_t>(kProgramListId))
        return kResultFalse;
    // A program's name is its zero-based index in decimal, the same number ApplyParameterPoint
    // puts into the program change.
    WriteAscii(std::to_string(programIndex).c_str(), name);
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::getProgramInfo(int32_t, int32_t, const char*, String128)
{
    return kResultFalse;
}

tresult YAudioPluginVST3Adapter::hasProgramPitchNames(int32_t, int32_t)
{
    // The product names no notes.
    return kResultFalse;
}

tresult YAudioPluginVST3Adapter::getProgramPitchName(int32_t, int32_t, int16_t, String128)
{
    return kResultFalse;
}

int32_t YAudioPluginVST3Adapter::getSelectedUnit()
{
    return m_selectedUnit;
}

tresult YAudioPluginVST3Adapter::selectUnit(int32_t unitId)
{
    m_selectedUnit = unitId;
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::getUnitByBus(int32_t, int32_t, int32_t, int32_t, int32_t&)
{
    return kResultFalse;
}

tresult YAudioPluginVST3Adapter::setUnitProgramData(int32_t, int32_t, IBStream*)
{
    return kResultFalse;
}

// Name and colour are read independently, so a host that supplies only one leaves the other as it
// was.
tresult YAudioPluginVST3Adapter::setChannelContextInfos(IAttributeList* list)
{
    if (!list)
        return kResultFalse;
    String128 name = {};
    // VST3 takes this size in bytes, not in units: 128 units of two bytes make 256.
    if (list->getString("channel name", name, sizeof name) == kResultOk)
    {
        const YString text = YHostText::ReadUnits(name, 128);
        // The comparison covers only text.Length() units, so the lengths are tested first; "Bass"
        // would otherwise match a stored "Bass 2" and the new name would be lost.
        if (text.Length() != m_channelName.Length() || text.CompareNoCase(0, m_channelName, 0, text.Length()) != 0)
            m_channelName = text;
    }
    int64_t color = 0;
    if (list->getInt("channel color", color) == kResultOk)
        m_channelColor = static_cast<uint32_t>(color);
    // The product does nothing with a changed channel context.
    return kResultOk;
}

// Opens an edit gesture: VST3 expects performEdit between beginEdit and endEdit with the same id,
// so this call, SetParameterAutomated and EndParameterEdit belong together in that order. Without
// a handler all three do nothing.
void YAudioPluginVST3Adapter::BeginParameterEdit(int32_t index)
{
    if (m_componentHandler)
        m_componentHandler->beginEdit(static_cast<ParamID>(index));
}

void YAudioPluginVST3Adapter::SetParameterAutomated(int32_t index, double value)
{
    if (m_componentHandler)
        m_componentHandler->performEdit(static_cast<ParamID>(index), value);
}

void YAudioPluginVST3Adapter::EndParameterEdit(int32_t index)
{
    if (m_componentHandler)
        m_componentHandler->endEdit(static_cast<ParamID>(index));
}

void YAudioPluginVST3Adapter::SendBypassAutomation(bool on)
{
    if (!m_componentHandler)
        return;
    YAudioPlugin& plugin = *GetPlugin();
    // While this is raised, setParamNormalized and ApplyParameterPoint drop ordinary parameter
    // values the host sends back. Each raise needs its lowering, so the test for a handler returns
    // before it.
    plugin.RaiseAutomationSending();
    YCatchAll::Run("YAudioPluginVST3Adapter::SendBypassAutomation",
                   [&] { m_componentHandler->performEdit(kBypassId, on ? 1.0 : 0.0); });
    plugin.LowerAutomationSending();
}

void YAudioPluginVST3Adapter::ReportRestoredValues()
{
    if (!m_componentHandler)
        return;
    // Makes the host read the values again, which it does through getParamNormalized.
    YCatchAll::Run("YAudioPluginVST3Adapter::ReportRestoredValues",
                   [&] { m_componentHandler->restartComponent(kParamValuesChanged); });
}

// Rewrites titles and step counts in the list getParameterInfo copies from, then tells the host to
// fetch them again.
void YAudioPluginVST3Adapter::UpdateParameterNames()
{
    if (!m_componentHandler)
        return;
    YCatchAll::Run("YAudioPluginVST3Adapter::UpdateParameterNames", [&] {
        YAudioPlugin& plugin = *GetPlugin();
        int32_t count = 0;
        {
            // Held just for the two counts. The loop takes the lock afresh for each parameter, so
            // a long list does not keep the plug-in locked throughout.
            YScopedLock lock(plugin.GetHostCallLock());
            count = std::min(plugin.GetHostParameterCount(), plugin.GetRecordCount());
        }
        for (int32_t i = 0; i < count; ++i)
        {
            // A plug-in parameter sits at the position equal to its id; an entry with another id
            // is left as it is.
            ParameterInfo* info = m_parameters.At(i);
            if (!info || info->id != static_cast<ParamID>(i))
                continue;
            YString name;
            int32_t values = 0;
            {
                YTryLock lock(plugin.GetHostCallLock());
                if (lock.Held() && plugin.GetParameterRecord(i).parameter)
                {
                    name = plugin.GetParameterName(i, true);
                    values = plugin.GetParameterRecord(i).parameter->GetStepCount();
                }
            }
            YHostText::WriteUnits(name, info->title, 128);
            // VST3 counts the steps between values: three choices give 2, a switch gives 1, and 0
            // means continuous.
            info->stepCount = values >= 2 ? values - 1 : 0;
        }
        // Sent after the locks above are released, because the host may answer by calling
        // getParamNormalized, which only tries the host call lock and falls back on a stored value
        // if it is taken.
        m_componentHandler->restartComponent(kParamTitlesChanged | kParamValuesChanged);
    });
}
