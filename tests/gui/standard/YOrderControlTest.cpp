#include "gui/standard/YOrderControl.h"

#include "parameters/values/YValueDouble.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

// The order control: the order's number in the factorial number system, published as
// number / (12! - 1); a drag reorders (the model, the value and the order event follow at
// once), the keys only select.

namespace
{
std::vector<int32_t> OrderOf(const YOrderModel& model)
{
    std::vector<int32_t> order;
    for (int32_t p = 0; p < model.GetCount(); ++p)
        order.push_back(model.GetItemAt(p));
    return order;
}

/// The permutation of a number, decoded from its definition: digit p in radix n - p picks from
/// the indices not used yet.
std::vector<int32_t> Permutation(int32_t n, int64_t number)
{
    std::vector<int32_t> left, order;
    for (int32_t i = 0; i < n; ++i)
        left.push_back(i);
    for (int32_t p = 0; p < n; ++p)
    {
        const int32_t m = n - p;
        order.push_back(left[static_cast<size_t>(number % m)]);
        left.erase(left.begin() + number % m);
        number /= m;
    }
    return order;
}
} // namespace

TEST(YOrderModel, NumbersDecodeToOrdersAndBack)
{
    YOrderModel model;
    ASSERT_TRUE(model.SetCount(3));
    const std::vector<std::vector<int32_t>> orders = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}, {1, 2, 0}, {2, 1, 0}};
    for (int32_t number = 0; number < 6; ++number)
    {
        model.SetNumber(number);
        model.Decode();
        EXPECT_EQ(OrderOf(model), orders[static_cast<size_t>(number)]) << number;
    }
    // The value 1 is 12! - 1, which three items read modulo 3!.
    model.SetNumber(YOrderModel::NumberOfValue(1.0));
    model.Decode();
    EXPECT_EQ(OrderOf(model), (std::vector<int32_t>{2, 1, 0}));

    // Twelve items: orders round-trip through the number and the value.
    ASSERT_TRUE(model.SetCount(12));
    std::mt19937 random(7);
    for (int32_t k = 0; k < 200; ++k)
    {
        const int32_t number = static_cast<int32_t>(random() % (YOrderModel::kLargestNumber + 1u));
        model.SetNumber(YOrderModel::NumberOfValue(YOrderModel::ValueOfNumber(number)));
        model.Decode();
        EXPECT_EQ(OrderOf(model), Permutation(12, number));
        model.UpdateNumber();
        EXPECT_EQ(model.GetNumber(), number);
    }
    model.SetNumber(YOrderModel::kLargestNumber);
    model.Decode();
    EXPECT_EQ(OrderOf(model), (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(YOrderModel, ACountTheOrderCannotHoldIsRefused)
{
    YOrderModel model;
    ASSERT_TRUE(model.SetCount(5));
    EXPECT_FALSE(model.SetCount(13));
    EXPECT_FALSE(model.SetCount(-1));
    EXPECT_EQ(model.GetCount(), 5);
    EXPECT_EQ(OrderOf(model), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(YOrderModel::NumberOfValue(std::nan("")), 0);
    EXPECT_EQ(YOrderModel::NumberOfValue(7.0), YOrderModel::kLargestNumber);
}

TEST(YOrderControl, ADragReordersAndTheKeysOnlySelect)
{
    double published = 0.0;
    YValueDouble value(YValueReference<double>(&published), 0.0, 1.0);
    YStandardWindow w;
    auto* order = new YOrderControl(&w.window, YString("Order"), &value);
    for (const char* name : {"A", "B", "C"})
        order->AddItem(MakeSharedCaption(YString(name), 24), YColor(0xFF808080u));
    ASSERT_TRUE(order->GetModel().SetCount(3));
    // 100 pixels wide: three items of 32 with gaps of 2.
    YStandardWindow::Place(*order, 10, 10, 100, 30);
    YEventCounter changed, reordered;
    order->GetEvent(YControl::kChange).AddListener(&changed, &YEventCounter::On);
    order->orderChanged.AddListener(&reordered, &YEventCounter::On);
    w.Open(200, 60);
    w.Paint();
    w.SavePng("order-control");
    const int32_t x0 = order->GetWindowX(), y = order->GetWindowY() + 15;
    EXPECT_EQ(order->GetItem(0).rect.right - order->GetItem(0).rect.left + 1, 32);
    EXPECT_EQ(order->GetItem(1).rect.left - order->GetItem(0).rect.left, 34);
    EXPECT_EQ(order->GetItem(2).rect.left - order->GetItem(0).rect.left, 68);

    // The first item dragged over the third position: (1, 2, 0), number 4.
    const int32_t first = x0 + order->GetItem(0).rect.left + 5;
    w.Down(first, y);
    EXPECT_EQ(changed.count, 0); // position 0 was selected already
    w.Move(first + 34, y);
    w.Move(first + 68, y);
    w.Up(first + 68, y);
    EXPECT_EQ(OrderOf(order->GetModel()), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(order->GetModel().GetNumber(), 4);
    EXPECT_DOUBLE_EQ(published, 4.0 / YOrderModel::kLargestNumber);
    EXPECT_EQ(order->GetSelected(), 2);
    EXPECT_EQ(reordered.count, 2); // it passed the middle position on its way
    w.Paint();
    w.SavePng("order-control-dragged");

    // The keys select, and are used up at the ends too.
    order->SetFocus();
    w.Press(YStandardWindow::kRight);
    EXPECT_EQ(order->GetSelected(), 2);
    w.Press(YStandardWindow::kLeft);
    EXPECT_EQ(order->GetSelected(), 1);
    EXPECT_EQ(OrderOf(order->GetModel()), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(reordered.count, 2);
}

// Cleared items are gone for the user too: a press selects nothing and changes nothing; new
// items put in their place are dragged as before.
TEST(YOrderControl, ClearedItemsMakeRoomForNewOnes)
{
    for (const bool freeStorage : {false, true})
    {
        double published = 0.0;
        YValueDouble value(YValueReference<double>(&published), 0.0, 1.0);
        YStandardWindow w;
        auto* order = new YOrderControl(&w.window, YString("Order"), &value);
        for (const char* name : {"A", "B", "C"})
            order->AddItem(MakeSharedCaption(YString(name), 24), YColor(0xFF808080u));
        ASSERT_TRUE(order->GetModel().SetCount(3));
        YStandardWindow::Place(*order, 10, 10, 100, 30);
        YEventCounter changed;
        order->GetEvent(YControl::kChange).AddListener(&changed, &YEventCounter::On);
        w.Open(200, 60);
        w.Paint();
        const int32_t x0 = order->GetWindowX(), y = order->GetWindowY() + 15;
        w.Down(x0 + 80, y);
        w.Up(x0 + 80, y);
        EXPECT_EQ(order->GetSelected(), 2);
        const int32_t changes = changed.count;

        order->ClearItems(freeStorage);
        EXPECT_EQ(order->GetItemCount(), 0);
        EXPECT_EQ(order->GetSelected(), 0);
        w.Paint();
        w.Down(x0 + 80, y);
        w.Move(x0 + 20, y);
        w.Up(x0 + 20, y);
        EXPECT_EQ(changed.count, changes) << freeStorage;
        EXPECT_DOUBLE_EQ(published, 0.0);

        for (const char* name : {"X", "Y"})
            order->AddItem(MakeSharedCaption(YString(name), 24), YColor(0xFF808080u));
        ASSERT_TRUE(order->GetModel().SetCount(2));
        w.Paint();
        // 100 pixels: two items of 49 with a gap of 2; the first dragged onto the second.
        w.Down(x0 + 10, y);
        w.Move(x0 + 60, y);
        w.Up(x0 + 60, y);
        EXPECT_EQ(OrderOf(order->GetModel()), (std::vector<int32_t>{1, 0})) << freeStorage;
        EXPECT_EQ(order->GetSelected(), 1);
    }
}
