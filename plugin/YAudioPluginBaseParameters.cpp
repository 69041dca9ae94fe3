/*
 * Builds a plug-in's list of parameter records and answers lookups by index, name or parameter
 * object. UpdateParameterOrder takes the locks and calls BuildHostList, which has
 * DefineHostParameters add the records, settles their order, writes the indexes and sizes the
 * arrays that run parallel to the list. The names in the records live in m_nameStore, and the two
 * lookup maps are filled on first use. ClearParameters empties all of this together, and a new
 * list is built only after that. The name digest at the end lets the host be told about names when
 * they have changed.
 */
#include "plugin/YAudioPluginBase.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YFormatter.h"
#include "parameters/base/YParameter.h"
#include "parameters/classes/YMeterParameter.h"
#include "plugin/YAudioPluginInterface.h"
#include "runtime/streams/YMD5Stream.h"
#include "runtime/streams/YMemoryStream.h"
#include "parameters/classes/YParameterSwitch.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{

/// The 8-bit form of a text, as the name store and the name index keep it.
std::string NarrowName(const YString& text)
{
    const YMemoryBlock bytes = text.ToLatin1(false);
    return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::size_t>(bytes.Size()));
}

/// Position of the last " - " in a text, or -1.
int32_t LastDash(const std::string& text)
{
    const std::size_t at = text.rfind(" - ");
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

/// Every " - " of a text replaced by a single blank.
std::string DashesToBlanks(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        // Near the end compare sees just the characters that are left, so a shorter tail fails to
        // match. A match is stepped over whole: "A - - B" becomes "A - B".
        if (text.compare(i, 3, " - ") == 0)
        {
            result.push_back(' ');
            i += 3;
        }
        else
            result.push_back(text[i++]);
    }
    return result;
}

} // namespace

// A parameter without an owner gets this plug-in as its owner, and an existing owner is kept.
// BuildHostList relies on that to decide which list may write the parameter's host index.
YAudioPluginBase::Parameter* YAudioPluginBase::AddParameter(YParameter* parameter, const YString& prefix)
{
    const YString name = ConcatWithDash(prefix, parameter->GetName(false));
    Parameter record;
    record.parameter = parameter;
    record.plugin = this;
    record.name = m_nameStore.Add(name.Ref());
    m_records.Add(std::move(record));
    if (parameter->GetOwner() == nullptr)
        parameter->SetOwner(this);
    return &m_records[m_records.Count() - 1];
}

YAudioPluginBase::Parameter* YAudioPluginBase::AddParameterNamed(YParameter* parameter, const YString& prefix,
                                                                 int32_t number, int32_t hostVisible, bool keepLarger)
{
    // With keepLarger, a parameter numbered 8 that is added with number 5 stays 8; without it, the
    // number becomes 5.
    parameter->SetNumber(keepLarger && parameter->GetNumber() > number ? parameter->GetNumber() : number);
    // Any value other than 0 or 1 leaves the parameter's own visibility flag as it is.
    if (hostVisible == 0 || hostVisible == 1)
        parameter->SetFlag(YParameterBase::kHostVisible, hostVisible == 1);
    return AddParameter(parameter, prefix);
}

// Lists another record's parameter again under a further prefix, put before that record's whole
// stored name, so prefixes add up from level to level. The owner is left alone, and the
// republished mark makes GetParameterName keep the prefix in the short display name.
YAudioPluginBase::Parameter* YAudioPluginBase::RepublishParameter(const Parameter& other, const YString& prefix)
{
    const YString name = ConcatWithDash(prefix, YString(other.name));
    Parameter record;
    record.parameter = other.parameter;
    record.plugin = this;
    record.name = m_nameStore.Add(name.Ref());
    record.republished = 1;
    m_records.Add(std::move(record));
    return &m_records[m_records.Count() - 1];
}

// Switches serve as headings: each one updates the prefix used for the parameters after it, until
// the next switch changes it. The order of the array therefore decides the names.
void YAudioPluginBase::AddParameterList(YPointerArray<YParameter>& parameters, const YString& prefix)
{
    YString running = prefix;
    YString topLevel;
    YString group;
    for (YParameter* parameter : parameters)
    {
        if (parameter->GetType() == YParameterBase::kTypeSwitch)
        {
            auto* marker = static_cast<YParameterSwitch*>(parameter);
            const bool isTopLevel = (parameter->GetFlags2() & YParameter::kTopLevel) != 0;
            if (marker->GetSwitchFlags() & YParameterSwitch::kGroupEnd)
            {
                if (isTopLevel)
                {
                    group.Clear();
                    topLevel.Clear();
                }
            }
            else if (isTopLevel)
            {
                topLevel = parameter->GetName(false);
                group = topLevel;
            }
            else
            {
                // Joined to the top-level name and not to the previous group, so groups replace
                // each other: under "Filter", a heading "Low" followed by "High" gives Filter with
                // High, without Low.
                group = ConcatWithDash(topLevel, parameter->GetName(false));
            }
            running = ConcatWithDash(prefix, group);
        }
        // The prefix is already updated here, so a published switch that opens a group is listed
        // under that group's own name.
        if (parameter->HasFlag(YParameterBase::kPublish) && !parameter->HasFlag(YParameterBase::kExclude))
            AddParameter(parameter, running);
    }
}

void YAudioPluginBase::DefineHostParameters()
{
    AddParameterList(m_parameters, YString());
}

bool YAudioPluginBase::TranslateParameterName(YString&)
{
    // False means there is no other name to try, so FindParameter goes straight on to its report.
    return false;
}

void YAudioPluginBase::UpdateParameterOrder(bool resolveLinks)
{
    // A list that already has records is left alone, so repeated calls cost nothing and a rebuild
    // has to go through ClearParameters first.
    if (!m_buildHostList || !m_records.IsEmpty())
        return;
    m_replacementLog.Clear();
    {
        // Built under the event lock, which the audio thread's readers of the list hold (a block
        // only tries it): no block sees the list half built, or links resolved against another.
        // Lock order: the event lock before the list's, as a store pass holds it already.
        YScopedLock events(m_eventLock);
        YScopedLock guard(m_parameterListLock);
        BuildHostList(resolveLinks);
    }
    // What the links could not find is shown once no lock of the tree is held any more (unless a
    // bulk operation holds the reports for its end).
    if (GetTopLevelPlugin().m_reportHold == 0)
        ShowPendingParameterReports();
}

void YAudioPluginBase::BuildHostList(bool resolveLinks)
{
    DefineHostParameters();
    AfterDefineHostParameters();
    // Moves the host-visible records to the front, so their indexes run from 0 to
    // m_hostVisibleCount - 1. They keep their order, but the hidden ones may not: hidden A, hidden
    // B, visible C becomes C, B, A. This must come before the indexes are written below. A module
    // keeps the order of definition.
    if (!(m_kindFlags & kKindModule))
    {
        int32_t j = 0;
        for (int32_t i = 0; i < m_records.Count(); ++i)
        {
            if (!m_records[i].parameter->HasFlag(YParameterBase::kHostVisible))
                continue;
            if (j < i)
                std::swap(m_records[i], m_records[j]);
            ++j;
        }
    }
    CancelAllScheduledAutomation();
    m_hostVisibleCount = 0;
    for (int32_t i = 0; i < m_records.Count(); ++i)
    {
        Parameter& record = m_records[i];
        record.index = i;
        // A parameter owned by another plug-in keeps the index it has there; this list's position
        // is kept in record.index alone.
        if (record.parameter->GetOwner() == this)
            record.parameter->SetHostIndex(i);
        record.parameter->SetFlag(YParameterBase::kHasRecord, true);
        record.Subscribe();
        if (record.parameter->HasFlag(YParameterBase::kHostVisible))
        {
            ++m_hostVisibleCount;
            // The host may read a meter it lists at any time: it keeps moving without an editor.
            if (auto* meter = dynamic_cast<YMeterParameter*>(record.parameter))
                meter->MarkRead();
        }
    }
    for (Parameter& record : m_records)
        std::atomic_ref<double>(record.lastSent).store(record.parameter->GetNormalized(), std::memory_order_relaxed);
    // A few records to start with (they hold 64 points each); more are made off the audio
    // thread when scheduling uses them up (GrowAutomationRoom), so it never allocates there.
    m_automation.ReserveRoom(m_records.Count(), kAutomationRecordsAtStart);
    // These arrays hold one slot per record, so their size has to follow m_records here and in
    // ClearParameters.
    m_hostSlots.Resize(m_records.Count());
    m_undoSlots.Resize(m_records.Count());
    m_postedChanges.Resize(m_records.Count());
    if (resolveLinks)
        ResolveParameterLinks();
    for (Parameter& record : m_records)
        record.parameter->SyncApplied();
}

// RebuildParameters gets here through ResetParameterRecords with both locks already held, so the
// locks must let the same thread take them again.
void YAudioPluginBase::ClearParameters() noexcept
{
    YCatchAll::Run("YAudioPluginBase::ClearParameters", [&] {
        // The audio thread reads the list only under the event lock (taken first: lock order).
        YScopedLock events(m_eventLock);
        YScopedLock guard(m_parameterListLock);
        m_hostVisibleCount = 0;
        CancelAllScheduledAutomation();
        // The keys of the name index are views into m_nameStore, and the records' names point
        // there too, so both go before the store is cleared.
        m_nameIndex.clear();
        m_objectIndex.clear();
        m_similarityCache.clear();
        m_similarityCache.shrink_to_fit();
        m_records.Clear();
        m_hostSlots.Resize(0);
        m_undoSlots.Resize(0);
        m_postedChanges.Resize(0);
        m_nameStore.Clear();
    });
}

YString YAudioPluginBase::GetParameterName(int32_t index, bool full)
{
    if (index < 0 || index >= m_records.Count())
        return YString();
    const Parameter& record = m_records[index];
    const std::string hostName(record.name);
    if (record.parameter->HasDisplayName())
    {
        const YString own = record.parameter->GetDisplayName(full);
        if (!record.republished || full)
            return own;
        const int32_t dash = LastDash(hostName);
        if (dash < 0)
            return YString(record.name);
        // The + 3 keeps the dash itself, and only the last part is exchanged: "EQ - Band 1 - Gain"
        // with the display name "Level" gives "EQ Band 1 Level".
        std::string joined = hostName.substr(0, static_cast<std::size_t>(dash) + 3) + NarrowName(own);
        return YString(DashesToBlanks(joined).c_str());
    }
    if (full)
        return YString(record.name);
    const int32_t dash = LastDash(hostName);
    if (dash < 0)
        return YString(record.name);
    // Puts the last part first, so that it survives where space is short: "EQ - Band 1 - Gain"
    // becomes "Gain (EQ - Band 1)".
    const std::string shortForm =
        hostName.substr(static_cast<std::size_t>(dash) + 3) + " (" + hostName.substr(0, static_cast<std::size_t>(dash)) + ")";
    return YString(shortForm.c_str());
}

int32_t YAudioPluginBase::LookupParameterName(const YString& name)
{
    // Once filled, the index stays until ClearParameters, so a lookup made while records are still
    // being added or moved would fix wrong positions. emplace keeps the first entry, so of two
    // equal names the lower index is found.
    if (m_nameIndex.empty())
        for (int32_t i = 0; i < m_records.Count(); ++i)
            m_nameIndex.emplace(std::string_view(m_records[i].name), i);
    const std::string key = NarrowName(name);
    const auto found = m_nameIndex.find(std::string_view(key));
    return found == m_nameIndex.end() ? -1 : found->second;
}

int32_t YAudioPluginBase::FindParameter(const YString& name)
{
    // An empty name is answered with index 0, not with the -1 that stands for a name not found.
    if (name.Length() == 0)
        return 0;
    const int32_t direct = LookupParameterName(name);
    if (direct >= 0)
        return direct;
    YString translated = name;
    if (TranslateParameterName(translated))
    {
        const int32_t found = LookupParameterName(translated);
        if (found >= 0)
            return found;
    }
    YFormatter report(YString::FromLiteral("Parameter doesn't exist! Module '{0}', parameter '{1}'"));
    report.Arg(GetModulePath()).Arg(name);
    ReportMissingParameter(report.GetResult());
    // The last try puts "Band 1 " in front, so "Gain" is looked up as "Band 1 Gain". The report
    // has been made by then, whether or not this finds a record.
    YString banded("Band 1 ");
    banded.Append(name);
    return LookupParameterName(banded);
}

int32_t YAudioPluginBase::GetParameterIndex(const YParameter* parameter)
{
    // Filled once like the name index, and under the same rule. A parameter listed twice is found
    // at its first position.
    if (m_objectIndex.empty())
        for (int32_t i = 0; i < m_records.Count(); ++i)
            m_objectIndex.emplace(m_records[i].parameter, i);
    const auto found = m_objectIndex.find(parameter);
    return found == m_objectIndex.end() ? -1 : found->second;
}

YString YAudioPluginBase::GetParameterModuleName(int32_t index)
{
    if (index < 0 || index >= m_records.Count())
        return YString();
    // This is the stored name with all its prefixes, even when the parameter has a display name of
    // its own.
    return YString(m_records[index].name);
}

YString YAudioPluginBase::ComputeParameterNamesDigest()
{
    YMD5Stream md5;
    const int32_t count = GetHostParameterCount() < m_records.Count() ? GetHostParameterCount() : m_records.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        // The full names (a set-up's notice runs this under the processing lock): a listed name
        // is hashed where the list keeps it, a parameter's own display name in UTF-8.
        const Parameter& record = m_records[i];
        if (!record.parameter->HasDisplayName())
        {
            md5.Write(record.name, static_cast<int64_t>(std::strlen(record.name)));
            continue;
        }
        const YMemoryBlock utf8 = GetParameterName(i, true).ToUTF8(false);
        md5.Write(utf8.Data(), utf8.Size());
    }
    md5.Finish();
    YMemoryStream digest;
    md5.WriteDigest(digest);
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int64_t i = 0; i < digest.GetSize(); ++i)
    {
        // The high half of the byte comes first, so 0xA5 gives "A5" and the 16 bytes of an MD5
        // digest give 32 characters.
        const uint8_t byte = digest.GetData()[i];
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return YString(text.c_str());
}

void YAudioPluginBase::UpdateParameterNamesIfChanged(bool force)
{
    if (!m_interface || (m_kindFlags & kKindModule))
        return;
    const YString digest = ComputeParameterNamesDigest();
    if (force || digest != m_parameterNamesDigest)
    {
        // The digest is remembered after the call, so if the call throws, the next check still
        // sees a difference and tries again.
        m_interface->UpdateParameterNames();
        m_parameterNamesDigest = digest;
    }
}

void YAudioPluginBase::SetupGUI()
{
    OnParameterValuesChanged();
    UpdateParameterNamesIfChanged(false);
}
