/*
 * Answers the host's parameter and text calls from the plug-in and passes host values on to it. An
 * identifier is either the bypass, handled apart, or text that ParseIndex turns into a parameter
 * index. Value reads and texts only try the host-call lock, so a busy plug-in gives 0 or an empty
 * text instead of a wait. Writes go through SetParameterFromHost without a block position;
 * SetParameterNormalizedValue and its relative form also set the host's parameter object when one
 * is found.
 */
#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "hosts/YHostText.h"
#include "hosts/names/YNameShortening.h"
#include "parameters/base/YParameter.h"
#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace YAax;

namespace
{

/// No position in a block: the value applies as soon as it can.
constexpr int32_t kNoOffset = 0x7fffffff;
constexpr int32_t kNameLength = 32;

bool IsBypass(const char* id) noexcept
{
    return id && std::strcmp(id, YAudioPluginAAXAdapter::kBypassId) == 0;
}

double Clamp01(double value) noexcept
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

Result Hand(IText* out, const YString& text)
{
    if (!out)
        return kNullObject;
    out->Set(YHostText::Latin1(text).c_str());
    return kSuccess;
}

// Picks the longest form that fits: they have 13, 8, 6 and 4 characters, so a length of 10 gives
// "Mast Byp". Anything below 6 gets the 4-character form, even a length below 4.
const char* BypassName(int32_t length) noexcept
{
    if (length >= 13)
        return "Master Bypass";
    if (length >= 8)
        return "Mast Byp";
    if (length >= 6)
        return "MstByp";
    return "MByp";
}

} // namespace

// "12" gives 12, "7x" gives 7, "-3" gives -3, and "x" or null gives 0. "99999999999" is clamped to
// 2147483647 rather than wrapping into some valid index when narrowed, so the callers' range
// checks can refuse it.
int32_t YAudioPluginAAXAdapter::ParseIndex(const char* id) noexcept
{
    if (!id)
        return 0;
    // A leading, optionally signed decimal integer; no digits read 0, huge values stay outside.
    const long long value = std::strtoll(id, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

double YAudioPluginAAXAdapter::TryReadValue(int32_t index)
{
    YAudioPlugin& plugin = *GetPlugin();
    YTryLock lock(plugin.GetHostCallLock());
    // The order matters: the counts and the record are read only once the lock is held, and the
    // index is checked against both counts before GetParameterRecord is reached. The lock lasts
    // until the value has been read.
    if (!lock.Held() || index < 0 || index >= plugin.GetHostParameterCount() || index >= plugin.GetRecordCount() ||
        !plugin.GetParameterRecord(index).parameter)
        return 0.0;
    return plugin.GetParameterRecord(index).parameter->GetNormalized();
}

Result YAudioPluginAAXAdapter::GetParameterNormalizedValue(const char* id, double* value)
{
    return YCatchAll::Run("YAudioPluginAAXAdapter::GetParameterNormalizedValue", kNullObject, [&] {
        // The bypass is answered from the base class's own parameter; other values come from the
        // plug-in, not from the host's copy.
        if (IsBypass(id))
            return AAX_CEffectParameters::GetParameterNormalizedValue(id, value);
        if (!value)
            return kNullObject;
        *value = TryReadValue(ParseIndex(id));
        return kSuccess;
    });
}

Result YAudioPluginAAXAdapter::GetParameterDefault(const char* id, double* value)
{
    return YCatchAll::Run("YAudioPluginAAXAdapter::GetParameterDefault", kNullObject, [&] {
        if (!value)
            return kNullObject;
        // The current value stands for the default of a plug-in parameter.
        *value = IsBypass(id) ? 0.0 : TryReadValue(ParseIndex(id));
        return kSuccess;
    });
}

Result YAudioPluginAAXAdapter::SetParameterNormalizedValue(const char* id, double value)
{
    return YCatchAll::Run("YAudioPluginAAXAdapter::SetParameterNormalizedValue", kNullObject, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        if (IsBypass(id))
        {
            plugin.SetBypass(value >= 0.5);
            return kSuccess;
        }
        if (AAX_CParameter* parameter = FindParameter(id))
            parameter->SetNormalizedValue(static_cast<float>(value));
        plugin.SetParameterFromHost(kNoOffset, ParseIndex(id), Clamp01(value));
        return kSuccess;
    });
}

Result YAudioPluginAAXAdapter::SetParameterNormalizedRelative(const char* id, double delta)
{
    return YCatchAll::Run("YAudioPluginAAXAdapter::SetParameterNormalizedRelative", kNullObject, [&] {
        if (IsBypass(id))
            return kSuccess;
        const int32_t index = ParseIndex(id);
        // The step is added to the plug-in's current value, and the plug-in and the host's object
        // both take the clamped sum: 0.9 plus 0.25 gives 1.0.
        const double x = Clamp01(TryReadValue(index) + delta);
        GetPlugin()->SetParameterFromHost(kNoOffset, index, x);
        if (AAX_CParameter* parameter = FindParameter(id))
            parameter->SetNormalizedValue(static_cast<float>(x));
        return kSuccess;
    });
}

Result YAudioPluginAAXAdapter::UpdateParameterNormalizedValue(const char* id, double value, int32_t source)
{
    // The base class sees every value first, echoes included. Its answer is also what the host
    // gets when handing the value to the plug-in fails, since the YCatchAll below does not change
    // the result.
    const Result result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
    YAudioPlugin& plugin = *GetPlugin();
    // The echo of a value the plug-in is sending itself.
    if (plugin.IsSendingAutomation())
        return kSuccess;
    YCatchAll::Run("YAudioPluginAAXAdapter::UpdateParameterNormalizedValue", [&] {
        // Clamp01 hands a NaN back unchanged because both its comparisons are false, so it has to
        // be stopped before the clamp.
        if (std::isnan(value))
            return;
        const double v = Clamp01(value);
        if (IsBypass(id))
        {
            plugin.SetBypass(v >= 0.5);
            return;
        }
        // Through the plug-in's host-value slot, like every host value: a value object is never
        // written from this thread while a block runs.
        const int32_t index = ParseIndex(id);
        if (index >= 0 && index < plugin.GetRecordCount())
            plugin.SetParameterFromHost(kNoOffset, index, v);
    });
    return result;
}

Result YAudioPluginAAXAdapter::GetParameterName(const char* id, IText* name)
{
    return HandName(id, name, kNameLength, "YAudioPluginAAXAdapter::GetParameterName");
}

Result YAudioPluginAAXAdapter::GetParameterNameOfLength(const char* id, IText* name, int32_t length)
{
    return HandName(id, name, length, "YAudioPluginAAXAdapter::GetParameterNameOfLength");
}

Result YAudioPluginAAXAdapter::HandName(const char* id, IText* name, int32_t length, const char* context)
{
    if (IsBypass(id))
        return YCatchAll::Run(context, kNullObject, [&] { return Hand(name, YString(BypassName(length))); });
    // Stays empty when the lock is busy, the index is outside the host parameters or the lookup
    // fails. The lookup has its own YCatchAll, so even after a failure the last step still sets
    // the host's text, and only that step decides the result.
    YString text;
    YCatchAll::Run(context, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        const int32_t index = ParseIndex(id);
        // Held just for the lookup: shortening and handing over work on the local text after the
        // lock is released.
        YTryLock lock(plugin.GetHostCallLock());
        if (lock.Held() && index >= 0 && index < plugin.GetHostParameterCount())
            text = plugin.GetParameterName(index, true);
    });
    return YCatchAll::Run(context, kNullObject, [&] { return Hand(name, ShortenName(text, length)); });
}

Result YAudioPluginAAXAdapter::GetParameterStringFromValue(const char* id, double value, IText* text, int32_t length)
{
    const char* const context = "YAudioPluginAAXAdapter::GetParameterStringFromValue";
    if (IsBypass(id))
        return YCatchAll::Run(context, kNullObject, [&] {
            // "Bypassed" has exactly 8 characters, hence the limit; shorter fields get "Byp".
            return Hand(text, YString(value != 0.0 ? (length >= 8 ? "Bypassed" : "Byp") : "Off"));
        });
    // Formats the value the host passes in, not the parameter's current one, so the host can ask
    // for the text of a value that is not set. As with names, a busy lock or an unknown index
    // leaves the text empty.
    YString shown;
    YCatchAll::Run(context, [&] {
        YAudioPlugin& plugin = *GetPlugin();
        const int32_t index = ParseIndex(id);
        YTryLock lock(plugin.GetHostCallLock());
        if (lock.Held() && index >= 0 && index < plugin.GetHostParameterCount() && index < plugin.GetRecordCount() &&
            plugin.GetParameterRecord(index).parameter)
            shown = plugin.GetParameterRecord(index).parameter->FormatNormalized(value);
    });
    return YCatchAll::Run(context, kNullObject, [&] {
        // A text of 10 characters with length 6 keeps its first 6, and length 0 leaves nothing. A
        // negative length means no limit.
        if (length >= 0 && shown.Length() > length)
            shown = shown.Mid(0, length);
        return Hand(text, shown);
    });
}
