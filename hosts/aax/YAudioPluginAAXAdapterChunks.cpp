/*
 * Serves the host's state saves and loads for two kinds of chunk: the base class's own, passed on
 * unchanged, and the plug-in's under kStateChunkId. A save normally takes GetChunkSize and then
 * ReadChunk, which share m_chunkStream and m_stateSizeTold: the first writes the state into the
 * stream, the second copies those bytes out and closes it. A load goes from the host's record
 * straight to LoadState.
 */
#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include "foundation/containers/YMemoryBlock.h"
#include "foundation/core/YCatchAll.h"

#include <cstring>

using namespace YAax;

Result YAudioPluginAAXAdapter::CountChunks(int32_t* count)
{
    if (!count)
        return kNullObject;
    *count = m_baseChunkCount + 1;
    return kSuccess;
}

Result YAudioPluginAAXAdapter::ChunkIdAt(int32_t index, uint32_t* id)
{
    if (!id)
        return kNullObject;
    // The plug-in's chunk follows the base's. With a base count of 1, index 0 is the base's, index
    // 1 the plug-in's, and index 2 is refused with identifier 0.
    if (index == m_baseChunkCount)
    {
        *id = kStateChunkId;
        return kSuccess;
    }
    if (index >= 0 && index < m_baseChunkCount)
        return AAX_CEffectParameters::ChunkIdAt(index, id);
    *id = 0;
    return kInvalidChunkIndex;
}

Result YAudioPluginAAXAdapter::GetChunkSize(uint32_t id, uint32_t* size)
{
    if (id != kStateChunkId)
        return AAX_CEffectParameters::GetChunkSize(id, size);
    if (!size)
        return kNullObject;
    return YCatchAll::Run("YAudioPluginAAXAdapter::GetChunkSize", kNullObject, [&] {
        // Saved once here, so the read that follows hands over the very bytes measured.
        m_chunkStream.Close();
        SaveState(m_chunkStream);
        m_stateSizeTold = static_cast<uint32_t>(m_chunkStream.GetSize());
        *size = m_stateSizeTold;
        return kSuccess;
    });
}

Result YAudioPluginAAXAdapter::ReadChunk(uint32_t id, ChunkRecord* chunk)
{
    if (id != kStateChunkId)
        return AAX_CEffectParameters::ReadChunk(id, chunk);
    if (!chunk)
        return kNullObject;
    return YCatchAll::Run("YAudioPluginAAXAdapter::ReadChunk", kNullObject, [&] {
        if (m_chunkStream.GetSize() == 0)
            SaveState(m_chunkStream);
        // With 1000 bytes told, a state of 1000 is copied, while a fresh save of 1200 is refused
        // before any data is written to the record.
        const int64_t size = m_chunkStream.GetSize();
        // The host's record holds the size it was told and no more.
        if (size > static_cast<int64_t>(m_stateSizeTold))
        {
            chunk->size = 0;
            m_chunkStream.Close();
            return kIncorrectChunkSize;
        }
        chunk->size = static_cast<int32_t>(size);
        if (size > 0)
            std::memcpy(chunk->data, m_chunkStream.GetData(), static_cast<std::size_t>(size));
        m_chunkStream.Close();
        return kSuccess;
    });
}

Result YAudioPluginAAXAdapter::WriteChunk(uint32_t id, const ChunkRecord* chunk)
{
    if (id != kStateChunkId)
        return AAX_CEffectParameters::WriteChunk(id, chunk);
    // The host's bytes are borrowed for the load; a failed load has been shown to the user.
    YMemoryBlock block;
    // A null or empty chunk leaves the block empty; LoadState still runs and decides the answer.
    if (chunk && chunk->size > 0)
        block.Attach(const_cast<uint8_t*>(chunk->data), chunk->size);
    return LoadState(block) ? kSuccess : kIncorrectChunkSize;
}
