#pragma once

#include <cstdint>

class YCriticalSection;

/// The order of up to twelve items and its number: order[p] is the item shown at position p, and
/// the number codes the permutation in the factorial number system (radices n, n - 1, ..., 2,
/// least significant first), published as number / (12! - 1) so that every value in 0..1 decodes
/// to a valid order. An optional lock (not owned) guards every operation when the model is shared.
class YOrderModel
{
public:
    static constexpr int32_t kMaxCount = 12;
    /// 12! - 1: the divisor of the published value, whatever the count.
    static constexpr int32_t kLargestNumber = 479001599;

    /// Sets the count (0 .. 12) with the identity order and number 0; false (nothing changed) for
    /// a count outside that range, which the order cannot hold.
    bool SetCount(int32_t count);
    /// The order of the number (taken modulo count!).
    void Decode();
    /// The number of the order.
    void UpdateNumber();
    /// Moves the entry at position from to position to (the others shift), then the number.
    void Move(int32_t from, int32_t to);

    /// The number of a published value: trunc(value x 479001599 + 0.5), the value held to 0..1.
    static int32_t NumberOfValue(double value) noexcept;
    /// The published value of a number: number / 479001599, held to 0..1.
    static double ValueOfNumber(int32_t number) noexcept;

    int32_t GetCount() const noexcept { return m_count; }
    int32_t GetNumber() const noexcept { return m_number; }
    void SetNumber(int32_t number) noexcept { m_number = number; }
    int32_t GetItemAt(int32_t position) const noexcept { return m_order[position]; }
    void SetLock(YCriticalSection* lock) noexcept { m_lock = lock; }

private:
    void DecodeUnlocked();
    void UpdateNumberUnlocked();

    int32_t m_count = 0;
    int32_t m_number = 0;
    int32_t m_order[kMaxCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    YCriticalSection* m_lock = nullptr;
};
