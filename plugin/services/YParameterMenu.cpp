/*
 * Builds a parameter's popup menu, runs it through the current dialogs and carries out the chosen
 * command. The rows hold the command numbers as their values, so RunMenu's result is compared
 * directly with those constants. The call returns only after the user has answered, and a
 * cancelled menu changes nothing.
 */
#include "plugin/YAudioPlugin.h"

#include "graphics/text/YStyledTextTags.h"
#include "plugin/services/YPluginDialogs.h"

namespace
{

// Commands of the parameter menu.
constexpr uint64_t kDefaultValue = 1;
constexpr uint64_t kHelp = 4;
// Standard icons of its rows.
constexpr int32_t kResetIcon = 116;
constexpr int32_t kHelpIcon = 30;

} // namespace

void YAudioPlugin::ShowParameterMenu(int32_t index, YBoundControl* control)
{
    // An index outside m_records leaves this null; the menu then has the default row alone, and
    // choosing it does nothing.
    YParameter* parameter = index >= 0 && index < m_records.Count() ? m_records[index].parameter : nullptr;
    YArray<YPluginMenuRow> rows;
    rows.Add(YPluginMenuRow{YString::FromLiteral("Default value"),
                            YString::FromLiteral("Resets the parameter to its default value."), kResetIcon,
                            kDefaultValue});
    if (parameter != nullptr && !parameter->GetHelpText().IsEmpty())
        rows.Add(YPluginMenuRow{YString::FromLiteral("Help"),
                                YString::FromLiteral("Displays information about the parameter."), kHelpIcon, kHelp});
    YPluginDialogs& dialogs = YPluginDialogs::Get();
    const int64_t chosen = dialogs.RunMenu(control, rows);
    if (chosen < 0)
        return;
    if (chosen == static_cast<int64_t>(kHelp))
    {
        YString text = YString::FromLiteral("0");
        if (parameter != nullptr)
        {
            // The tags go in front of the help text, because ShowInformation takes them at the
            // start of a message.
            text = YStyledTextTags::Get();
            text.Append(parameter->GetHelpText());
        }
        dialogs.ShowInformation(control, text, YString::FromLiteral("Help"));
        return;
    }
    if (chosen == static_cast<int64_t>(kDefaultValue) && parameter != nullptr)
    {
        parameter->SetNormalized(parameter->GetDefaultNormalized());
        parameter->ApplyChange(true, true, true);
    }
}
