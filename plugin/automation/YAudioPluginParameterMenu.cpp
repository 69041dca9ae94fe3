// The context menu of a host parameter that host menus show (its entries and their commands), and
// the lookup of the host parameter a control's value object belongs to.
#include "plugin/YAudioPlugin.h"

#include "foundation/core/YScopedLock.h"
#include "parameters/base/YParameter.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/editor/YPluginEditor.h"
#include "plugin/services/YPluginDialogs.h"

#include <algorithm>

YArray<YAudioPlugin::ParameterMenuItem> YAudioPlugin::GetParameterMenuItems(int32_t index)
{
    YArray<ParameterMenuItem> items;
    items.Add(ParameterMenuItem{YString::FromLiteral("Default value"), kMenuDefaultValue});
    if (index >= 0 && index < GetRecordCount() && !GetParameterRecord(index).parameter->GetHelpText().IsEmpty())
        items.Add(ParameterMenuItem{YString::FromLiteral("Help"), kMenuHelp});
    return items;
}

void YAudioPlugin::ExecuteParameterMenuCommand(int32_t index, int32_t command, int32_t)
{
    if (index < 0 || index >= GetRecordCount())
        return;
    YParameter* const parameter = GetParameterRecord(index).parameter;
    if (command == kMenuDefaultValue)
    {
        YAudioPluginInterface* const host = GetInterface();
        if (host != nullptr)
            host->BeginTouch(index);
        // The value moves as an edit of the editor's does: set, then applied (ramped while audio flows).
        parameter->SetNormalized(parameter->GetDefaultNormalized());
        const double value = parameter->GetNormalized();
        SetParameterValue(index, value);
        ReportChange(index, value);
        if (host != nullptr)
            host->EndTouch(index);
    }
    else if (command == kMenuHelp)
    {
        YPluginDialogs::Get().ShowMessageWithButtons(m_mainWindow, parameter->GetHelpText(),
                                                     GetParameterName(index, true), false, YPluginDialogButton(),
                                                     YPluginDialogButton());
    }
}

int32_t YAudioPlugin::GetParameterIndexOfValue(const YValue* value)
{
    if (value == nullptr)
        return -1;
    int32_t count = 0;
    {
        YScopedLock lock(GetHostCallLock());
        count = std::min(GetHostParameterCount(), GetRecordCount());
    }
    for (int32_t i = 0; i < count; ++i)
        if (GetParameterRecord(i).parameter->GetValueObject() == value)
            return i;
    return -1;
}
