#include "gui/menus/YMenu.h"

#include "gui/dialogs/YModalResponder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// Answers the menus it sees with the given rows in turn, then with Escape.
class ScriptedRows
{
public:
    explicit ScriptedRows(std::vector<int32_t> rows) : m_rows(std::move(rows))
    {
        m_previous = YModalResponder::Set([this](YControl& window) {
            ++asked;
            EXPECT_NE(dynamic_cast<YMenu*>(&window), nullptr);
            return next < m_rows.size() ? m_rows[next++] : -1;
        });
    }
    ~ScriptedRows() { YModalResponder::Set(std::move(m_previous)); }

    std::size_t next = 0;
    int32_t asked = 0;

private:
    std::vector<int32_t> m_rows;
    YModalResponder::Function m_previous;
};

void Fill(YMenu& menu)
{
    menu.AddItem(new YMenuItem(YString("Default value"), YString("Resets the parameter to its default value."), 116, 1));
    menu.AddSeparator();
    menu.AddItem(new YMenuItem(YString("Help"), YString("Displays information about the parameter."), 30, 4));
}

TEST(YMenuTest, AScriptedChoiceGivesTheRowAndItsValue)
{
    ScriptedRows script({2});
    YControl owner(nullptr, YString("knob"));
    YMenu menu(&owner, YString());
    Fill(menu);
    ASSERT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(menu.GetOwnerControl(), &owner);
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    ASSERT_NE(menu.GetChosenItem(), nullptr);
    EXPECT_EQ(menu.GetChosenItem()->GetName(), YString("Help"));
    EXPECT_EQ(menu.GetChosenValue(), 4);
}

TEST(YMenuTest, EscapeCancelsWithoutAChoice)
{
    ScriptedRows script({-1});
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    EXPECT_EQ(menu.GetChosenValue(), -1);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
}

TEST(YMenuTest, PickingASeparatorKeepsTheMenuOpen)
{
    ScriptedRows script({1, 0});
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_TRUE(menu.GetItem(1).IsSeparator());
    EXPECT_FALSE(menu.GetItem(1).IsEnabled());
    EXPECT_EQ(menu.Run(), YMenu::kChosen);
    EXPECT_EQ(script.asked, 2);
    EXPECT_EQ(menu.GetChosenValue(), 1);
}

TEST(YMenuTest, AResponderThatOnlyPicksDisabledRowsCancelsInTheEnd)
{
    ScriptedRows script({1, 1, 1, 1, 1, 1, 1});
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
}

TEST(YMenuTest, WithoutAResponderNobodyChooses)
{
    YMenu menu(nullptr, YString());
    Fill(menu);
    EXPECT_EQ(menu.Run(), YMenu::kCancelled);
    YMenu empty(nullptr, YString());
    EXPECT_EQ(empty.Run(), YMenu::kCancelled);
}

} // namespace
