/*
 * Drives the parameter menu without a screen and checks what a pick does to the parameter. A
 * Script installs itself as the dialog service, answers the menu with a chosen row and keeps what
 * was shown; ShowParameterMenu then acts on that answer before it returns, so tests read the
 * results straight afterwards. A Script has to exist before the menu is opened.
 */
#include "plugin/YAudioPlugin.h"

#include "graphics/text/YStyledTextTags.h"
#include "plugin/services/YHeadlessDialogs.h"
#include "tests/plugin/detail/YListPlugin.h"
#include "tests/support/YRecordingControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/// Picks the menu row with the given name (or Escape) and records every window shown.
class Script
{
public:
    // The callback captures this and fills the public vectors, so a Script must stay where it was
    // built. A null row stands for Escape.
    explicit Script(const char* row)
        : m_row(row), m_dialogs([this](const YHeadlessDialogs::Ask& ask) -> int32_t {
              owners.push_back(ask.owner);
              if (ask.kind == YHeadlessDialogs::Kind::kMenu)
              {
                  std::vector<std::u16string> names;
                  for (const YPluginMenuRow& row : ask.rows)
                      names.push_back(row.name.ToStdU16());
                  menus.push_back(names);
                  for (size_t i = 0; i < ask.rows.size(); ++i)
                      if (m_row != nullptr && ask.rows[i].name == YString(m_row))
                          return static_cast<int32_t>(i);
                  // No row matched or none was wanted: -1 is the answer of a cancelled menu.
                  return -1;
              }
              dialogs.push_back(ask.title.ToStdU16() + u": " + ask.text.ToStdU16());
              return 0;
          }),
          m_previous(YPluginDialogs::Install(&m_dialogs))
    {
    }
    // Puts the earlier service back before m_dialogs goes; nested scripts must therefore end in
    // reverse order.
    ~Script() { YPluginDialogs::Install(m_previous); }

    std::vector<std::vector<std::u16string>> menus;
    std::vector<std::u16string> dialogs;
    std::vector<YBoundControl*> owners;

private:
    const char* m_row;
    YHeadlessDialogs m_dialogs;
    // Declared after m_dialogs because members are initialised in this order and Install is handed
    // its address.
    YPluginDialogs* m_previous;
};

struct Rig
{
    Rig()
    {
        // Kept as a pointer below, so adding Mix must not move Gain. In the list Gain is index 0
        // and Mix index 1.
        YParameterDouble& g = plugin.AddDouble("Gain");
        g.SetHelpText(YString("<b>Gain</b> sets the level."));
        gain = &g;
        plain = &plugin.AddDouble("Mix");
        plugin.UpdateParameterOrder(false);
    }
    YListPlugin plugin;
    YParameterDouble* gain = nullptr;
    YParameterDouble* plain = nullptr;
    YRecordingControl knob{"knob"};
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
    // The tag definitions are global; they are reset before the checks so that later tests do not
    // inherit them.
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
    // With two parameters, 2 is the first index past the end and -1 the last before the start. The
    // menu still opens once, but even the pick of the default leaves Gain at 0.9.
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
