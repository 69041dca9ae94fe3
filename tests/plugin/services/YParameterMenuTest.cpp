#include "plugin/YAudioPlugin.h"

#include "graphics/text/YStyledTextTags.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Picks the menu row with the given name (or Escape) and records every window shown.
class Script
{
public:
    explicit Script(const char* row) : m_row(row)
    {
        m_previous = YModalResponder::Set([this](YControl& window) -> int32_t {
            if (auto* menu = dynamic_cast<YMenu*>(&window))
            {
                std::vector<std::u16string> names;
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    names.push_back(menu->GetItem(i).GetName().ToStdU16());
                menus.push_back(names);
                owners.push_back(menu->GetOwnerControl());
                for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                    if (m_row != nullptr && menu->GetItem(i).GetName() == YString(m_row))
                        return i;
                return -1;
            }
            if (auto* dialog = dynamic_cast<YMessageDialog*>(&window))
            {
                dialogs.push_back(dialog->GetTitle().ToStdU16() + u": " + dialog->GetMessageText().ToStdU16());
                owners.push_back(dialog->GetOwnerControl());
            }
            return 0;
        });
    }
    ~Script() { YModalResponder::Set(std::move(m_previous)); }

    std::vector<std::vector<std::u16string>> menus;
    std::vector<std::u16string> dialogs;
    std::vector<YControl*> owners;

private:
    const char* m_row;
    YModalResponder::Function m_previous;
};

struct Rig
{
    Rig()
    {
        YParameterDouble& g = plugin.AddDouble("Gain");
        g.SetHelpText(YString("<b>Gain</b> sets the level."));
        gain = &g;
        plain = &plugin.AddDouble("Mix");
        plugin.UpdateParameterOrder(false);
    }
    YListPlugin plugin;
    YParameterDouble* gain = nullptr;
    YParameterDouble* plain = nullptr;
    YControl knob{nullptr, YString("knob")};
};

TEST(YParameterMenuTest, DefaultValueResetsTheParameter)
{
    Rig rig;
    rig.gain->SetNormalized(0.9);
    Script script("Default value");
    rig.plugin.ShowParameterMenu(0, &rig.knob);
    EXPECT_DOUBLE_EQ(rig.gain->GetNormalized(), rig.gain->GetDefaultNormalized());
    ASSERT_EQ(script.menus.size(), 1u);
    EXPECT_EQ(script.menus[0], (std::vector<std::u16string>{u"Default value", u"Help"}));
    EXPECT_EQ(script.owners[0], &rig.knob);
    EXPECT_TRUE(script.dialogs.empty());
}

TEST(YParameterMenuTest, HelpShowsTheHelpTextAfterTheTagDefinitions)
{
    Rig rig;
    YStyledTextTags::Set(YString("<tags/>"));
    Script script("Help");
    rig.gain->SetNormalized(0.9);
    rig.plugin.ShowParameterMenu(0, &rig.knob);
    YStyledTextTags::Set(YString());
    EXPECT_EQ(script.dialogs, (std::vector<std::u16string>{u"Help: <tags/><b>Gain</b> sets the level."}));
    EXPECT_DOUBLE_EQ(rig.gain->GetNormalized(), 0.9);
}

TEST(YParameterMenuTest, AParameterWithoutHelpOffersOnlyItsDefault)
{
    Rig rig;
    Script script(nullptr);
    rig.plugin.ShowParameterMenu(1, &rig.knob);
    ASSERT_EQ(script.menus.size(), 1u);
    EXPECT_EQ(script.menus[0], (std::vector<std::u16string>{u"Default value"}));
}

TEST(YParameterMenuTest, AnIndexOutsideTheListChangesNothing)
{
    Rig rig;
    rig.gain->SetNormalized(0.9);
    for (int32_t index : {-1, 2, 100})
    {
        Script script("Default value");
        rig.plugin.ShowParameterMenu(index, &rig.knob);
        EXPECT_EQ(script.menus.size(), 1u);
        EXPECT_DOUBLE_EQ(rig.gain->GetNormalized(), 0.9);
    }
}

TEST(YParameterMenuTest, EscapeLeavesTheParameter)
{
    Rig rig;
    rig.gain->SetNormalized(0.9);
    Script script(nullptr);
    rig.plugin.ShowParameterMenu(0, &rig.knob);
    EXPECT_DOUBLE_EQ(rig.gain->GetNormalized(), 0.9);
    EXPECT_TRUE(script.dialogs.empty());
}

} // namespace
