#include "gui/standard/YListBoxForm.h"
#include "gui/standard/YTextListItem.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A list box of rows measured by their captions measures a row only when it changed: opening the
// window measures each row once, a resize that keeps every caption's lines measures none, a new
// caption, another selection or a width a wrapped caption breaks differently at measures just the
// rows concerned, and the row height is always the tallest row's.

namespace
{

/// A text row that counts its measurements.
class CountedRow : public YTextListItem
{
public:
    explicit CountedRow(std::vector<int32_t>& counts, int32_t index) : m_counts(counts), m_index(index) {}
    int32_t MeasureHeightWith(YItemListControl& list, YDrawer& drawer, int32_t width, bool selected,
                              int32_t& stableFrom) override
    {
        ++m_counts[static_cast<std::size_t>(m_index)];
        return YTextListItem::MeasureHeightWith(list, drawer, width, selected, stableFrom);
    }

private:
    std::vector<int32_t>& m_counts;
    int32_t m_index;
};

struct MeasuredList
{
    static constexpr int32_t kRows = 200;

    MeasuredList() : counts(kRows, 0)
    {
        w.style.SetMetric(YListBox::kMetricRowHeight, 14);
        list = new YListBoxForm(&w.window, YString("List"));
        for (int32_t i = 0; i < kRows; ++i)
        {
            auto* row = new CountedRow(counts, i);
            row->Caption().SetText(YString(("Preset " + std::to_string(i)).c_str()));
            list->Rows().Add(row);
        }
        YStandardWindow::Place(*list, 0, 0, 300, 400);
        w.Open(300, 400);
    }
    int32_t Measured()
    {
        int32_t total = 0;
        for (int32_t& c : counts)
            total += c, c = 0;
        return total;
    }
    void Resize(int32_t width)
    {
        list->SetSize(width, 400);
        list->Arrange();
    }
    CountedRow& Row(int32_t i) { return static_cast<CountedRow&>(*list->GetItem(i)); }

    std::vector<int32_t> counts;
    YStandardWindow w;
    YListBoxForm* list = nullptr;
};

} // namespace

TEST(YListBoxMeasuring, OpeningMeasuresEachRowOnceAndAResizeNone)
{
    MeasuredList l;
    for (int32_t i = 0; i < MeasuredList::kRows; ++i)
        EXPECT_EQ(l.counts[static_cast<std::size_t>(i)], 1) << "row " << i;
    const int32_t height = l.list->GetRowHeight();
    EXPECT_GT(height, 10);
    l.Measured();
    for (int32_t width : {340, 260, 300, 120})
    {
        l.Resize(width);
        EXPECT_EQ(l.Measured(), 0) << width;
        EXPECT_EQ(l.list->GetRowHeight(), height) << width;
    }
    l.list->Arrange();
    l.w.Paint();
    EXPECT_EQ(l.Measured(), 0) << "nor do layouts and paints";
}

TEST(YListBoxMeasuring, OnlyChangedRowsAreMeasuredAgain)
{
    MeasuredList l;
    const int32_t height = l.list->GetRowHeight();
    l.Measured();

    // A new caption of two lines: that row alone, and the rows grow to its height.
    l.Row(50).Caption() = MakeSharedCaption(YString("First line\nSecond line"), 8);
    l.list->Arrange();
    EXPECT_EQ(l.counts[50], 1);
    EXPECT_EQ(l.Measured(), 1);
    EXPECT_GT(l.list->GetRowHeight(), height + 5);

    // Another selection: the rows that lost and gained it.
    l.list->SetSelected(7, false);
    l.list->Arrange();
    EXPECT_EQ(l.counts[0], 1);
    EXPECT_EQ(l.counts[7], 1);
    EXPECT_EQ(l.Measured(), 2);

    // A long caption that wraps at the width: measured again whenever the width moves, the others
    // not; narrower it takes more lines.
    l.Row(90).Caption() = MakeSharedCaption(YString("a long caption of many words that wraps in a list box"), 8);
    l.Resize(300);
    l.Measured();
    const int32_t wrapped = l.list->GetRowHeight();
    l.Resize(140);
    EXPECT_EQ(l.counts[90], 1);
    EXPECT_EQ(l.Measured(), 1);
    EXPECT_GT(l.list->GetRowHeight(), wrapped);

    // Rows removed: the height follows the tallest row left; the rest are not measured again.
    l.list->Rows().Remove(90);
    l.list->Rows().Remove(50);
    l.Resize(300);
    EXPECT_EQ(l.list->GetRowHeight(), height);

    // A caption changed in place is measured after the owner says so.
    l.Measured();
    l.list->InvalidateRowHeights();
    l.list->Arrange();
    EXPECT_EQ(l.Measured(), MeasuredList::kRows - 2);
}
