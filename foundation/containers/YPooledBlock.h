#pragma once

#include "foundation/containers/YBufferPool.h"

#include <cstdint>

/// A temporary float block of the process-wide buffer pool, given back when the scope ends.
/// Audio thread once the pool is warm: never allocates.
class YPooledBlock
{
public:
    YPooledBlock() = default;
    ~YPooledBlock()
    {
        // Most scopes never take a block.
        if (m_record != nullptr)
            YBufferPool::Global().Release(&m_record);
    }
    YPooledBlock(const YPooledBlock&) = delete;
    YPooledBlock& operator=(const YPooledBlock&) = delete;

    /// A block of at least bytes, held until the scope ends.
    float* Take(int32_t bytes)
    {
        m_record = YBufferPool::Global().Acquire(bytes);
        return static_cast<float*>(m_record->data);
    }

private:
    YBufferRecord* m_record = nullptr;
};
