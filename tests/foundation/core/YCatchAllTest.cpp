/*
 * Checks a guard that runs a callable and keeps its exceptions from reaching the caller. A
 * framework exception quietly yields the caller's failure value, while other exceptions also send
 * a message naming the context to the receiver. The fixture installs a receiver that records
 * messages in a shared list, emptied before each test.
 */
#include "foundation/core/YCatchAll.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Kept at namespace scope because the receiver is a plain function and cannot capture a fixture
// member.
std::vector<std::u16string> s_received;

void Receive(const YString& text)
{
    s_received.push_back(text.ToStdU16());
}

class YCatchAllTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_received.clear();
        YCatchAll::SetReceiver(&Receive);
    }
    // The receiver outlives the fixture, so it is unset here.
    void TearDown() override { YCatchAll::SetReceiver(nullptr); }
};
} // namespace

TEST_F(YCatchAllTest, ResultPassesThroughWhenNothingFails)
{
    EXPECT_EQ(YCatchAll::Run("YModule::Initialize", -1, [] { return 7; }), 7);
    EXPECT_TRUE(s_received.empty());
}

TEST_F(YCatchAllTest, FrameworkExceptionGivesFailureValueUnreported)
{
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // as void.
    const bool result = YCatchAll::Run("YModule::Initialize", false, []() -> bool {
        throw YException("Could not acquire lock.", 0);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(s_received.empty());
}

TEST_F(YCatchAllTest, OtherExceptionIsReportedWithTheContext)
{
    const int result = YCatchAll::Run("YModule::Initialize", 1, []() -> int { throw std::runtime_error("x"); });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(s_received.size(), 1u);
    EXPECT_EQ(s_received[0], u"SYSTEM EXCEPTION! YModule::Initialize");
}

TEST_F(YCatchAllTest, DispatchGoesOnAfterAFailingHandler)
{
    // An event dispatch guards each handler, so one that throws leaves the others running.
    std::vector<int> ran;
    // Throwing an int shows that the guard also catches types not derived from std::exception.
    const std::vector<void (*)(std::vector<int>&)> handlers = {
        [](std::vector<int>& r) { r.push_back(1); },
        [](std::vector<int>&) { throw 42; },
        [](std::vector<int>& r) { r.push_back(3); },
    };
    for (auto handler : handlers)
        YCatchAll::Run("YEvent::ExecuteImmediately", [&] { handler(ran); });
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ASSERT_EQ(s_received.size(), 1u);
    EXPECT_EQ(s_received[0], u"SYSTEM EXCEPTION! YEvent::ExecuteImmediately");
}

TEST_F(YCatchAllTest, VoidBodyEndsQuietlyOnFrameworkException)
{
    bool after = false;
    YCatchAll::Run("YThreadProc", [&] {
        throw YException("Index out of range.", 0);
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_TRUE(s_received.empty());
}

TEST_F(YCatchAllTest, LogDebugMessageDiscardsWithoutReceiver)
{
    YCatchAll::SetReceiver(nullptr);
    LogDebugMessage(YString("dropped"));
    YCatchAll::Report("YThreadProc");
    EXPECT_TRUE(s_received.empty());
}

TEST_F(YCatchAllTest, ThrowingReceiverDoesNotEscape)
{
    // This receiver fails while the first exception is being reported; the failure value 0 must
    // still come back.
    YCatchAll::SetReceiver([](const YString&) { throw std::runtime_error("receiver"); });
    EXPECT_EQ(YCatchAll::Run("YControl::PerformPaintDispatch", 0, []() -> int { throw 1; }), 0);
}
