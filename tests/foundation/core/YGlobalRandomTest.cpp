/*
 * Pins the arithmetic of a 48-bit congruential generator and shows that concurrent steps neither
 * repeat nor skip a state. The state is global, so each test sets it before stepping.
 */
#include "foundation/core/YGlobalRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{

TEST(YGlobalRandomTest, StepsFollowTheCongruence)
{
    YGlobalRandom::SetState(0);
    EXPECT_EQ(YGlobalRandom::Step(), 11u);
    // The product is 11 * 25214903917 + 11 = 277363943098, still below 2^48, so the mask changes
    // nothing here. The largest state, set next, makes it matter.
    EXPECT_EQ(YGlobalRandom::Step(), (11u * 25214903917ull + 11u) & ((uint64_t{1} << 48) - 1));
    YGlobalRandom::SetState(0x0000FFFFFFFFFFFFull);
    const uint64_t next = YGlobalRandom::Step();
    EXPECT_LT(next, uint64_t{1} << 48);
    EXPECT_EQ(next, YGlobalRandom::Advance(0x0000FFFFFFFFFFFFull));
    YGlobalRandom::SetState(42);
    // Dropping the low 16 of 48 bits leaves exactly the 32 that are returned.
    EXPECT_EQ(YGlobalRandom::Next(), static_cast<uint32_t>(YGlobalRandom::Advance(42) >> 16));
}

TEST(YGlobalRandomTest, ConcurrentStepsLoseNothing)
{
    YGlobalRandom::SetState(12345);
    constexpr int kThreads = 4;
    constexpr int kSteps = 5000;
    std::vector<std::vector<uint64_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&seen, t] {
            // Each thread appends to its own vector, so the generator is the only thing they
            // share.
            for (int i = 0; i < kSteps; ++i)
                seen[t].push_back(YGlobalRandom::Step());
        });
    for (std::thread& thread : threads)
        thread.join();

    // Every state of the sequence was handed out exactly once.
    std::set<uint64_t> all;
    for (const auto& values : seen)
        all.insert(values.begin(), values.end());
    // A state handed out twice would shrink the set below 4 * 5000 = 20000.
    EXPECT_EQ(all.size(), size_t{kThreads * kSteps});
    uint64_t state = 12345;
    for (int i = 0; i < kThreads * kSteps; ++i)
        state = YGlobalRandom::Advance(state);
    // As many steps made one after another must end on the same state, so no concurrent step was
    // lost.
    EXPECT_EQ(YGlobalRandom::State(), state);
}

} // namespace
