/*
 * Converts between an order and its number in both directions. The public operations take the lock
 * and leave the work to the Unlocked helpers, so that Move can shift entries and renumber them
 * under a single lock.
 */
#include "gui/standard/YOrderModel.h"

#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YScopedLock.h"

#include <algorithm>

bool YOrderModel::SetCount(int32_t count)
{
    if (count < 0 || count > kMaxCount)
        return false;
    YScopedLock lock(m_lock);
    m_count = count;
    m_number = 0;
    DecodeUnlocked();
    return true;
}

void YOrderModel::Decode()
{
    YScopedLock lock(m_lock);
    DecodeUnlocked();
}

// Each digit picks from the items still unused, and the picked one is closed up. With 3 items,
// number 4 gives 4 % 3 = 1 and then 1 % 2 = 1, so the order is 1, 2, 0.
void YOrderModel::DecodeUnlocked()
{
    const int32_t n = m_count;
    // Without this the last assignment would write to m_order[-1].
    if (n == 0)
        return;
    int32_t list[kMaxCount];
    for (int32_t i = 0; i < n; ++i)
        list[i] = i;
    int32_t left = n;
    // A negative number (never written by the model) counts as 0.
    int64_t rest = std::max(m_number, 0);
    for (int32_t p = 0; p < n - 1; ++p)
    {
        const int32_t m = n - p;
        const int32_t digit = static_cast<int32_t>(rest % m);
        rest /= m;
        m_order[p] = list[digit];
        std::copy(list + digit + 1, list + left, list + digit);
        --left;
    }
    m_order[n - 1] = list[0];
}

void YOrderModel::UpdateNumber()
{
    YScopedLock lock(m_lock);
    UpdateNumberUnlocked();
}

void YOrderModel::UpdateNumberUnlocked()
{
    const int32_t n = m_count;
    int32_t list[kMaxCount];
    int32_t digits[kMaxCount] = {};
    for (int32_t i = 0; i < n; ++i)
        list[i] = i;
    int32_t left = n;
    for (int32_t p = 0; p < n; ++p)
    {
        const int32_t* const at = std::find(list, list + left, m_order[p]);
        // An entry missing from the list counts as digit 0 and removes nothing.
        const int32_t digit = at != list + left ? static_cast<int32_t>(at - list) : 0;
        digits[p] = digit;
        if (at != list + left)
        {
            std::copy(list + digit + 1, list + left, list + digit);
            --left;
        }
    }
    int32_t number = 0;
    // The last position has no choice left, so it adds no digit. Order 1, 2, 0 has digits 1, 1 and
    // gives 1 * 3 + 1 = 4; twelve items stay below 12!, which fits int32.
    for (int32_t p = n - 2; p >= 0; --p)
        number = number * (n - p) + digits[p];
    m_number = number;
}

void YOrderModel::Move(int32_t from, int32_t to)
{
    YScopedLock lock(m_lock);
    if (from < 0 || to < 0 || from >= m_count || to >= m_count || from == to)
        return;
    const int32_t item = m_order[from];
    // The ranges overlap, so the copy direction must follow the shift. Move(0, 2) turns 0 1 2 3
    // into 1 2 0 3.
    if (from < to)
        std::copy(m_order + from + 1, m_order + to + 1, m_order + from);
    else
        std::copy_backward(m_order + to, m_order + from, m_order + from + 1);
    m_order[to] = item;
    UpdateNumberUnlocked();
}

int32_t YOrderModel::NumberOfValue(double value) noexcept
{
    // A NaN fails the comparison and becomes 0.
    const double held = value >= 0.0 ? std::min(value, 1.0) : 0.0;
    return static_cast<int32_t>(held * kLargestNumber + 0.5);
}

double YOrderModel::ValueOfNumber(int32_t number) noexcept
{
    return std::clamp(static_cast<double>(number) / kLargestNumber, 0.0, 1.0);
}
