/*
 * Turns any number of marks since the last call into one GUI update.
 */
#include "parameters/classes/YMeterParameter.h"

bool YMeterParameter::PostIfMoved()
{
    // Clearing before posting keeps a mark set meanwhile for the next call.
    if (m_moved.load(std::memory_order_relaxed) == 0 || m_moved.exchange(0, std::memory_order_acq_rel) == 0)
        return false;
    PostGuiUpdate();
    return true;
}
