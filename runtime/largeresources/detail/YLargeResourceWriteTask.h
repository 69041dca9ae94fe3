#pragma once

#include "foundation/core/YCriticalSection.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/threads/YThreadTask.h"

#include <cstdint>
#include <memory>

class YLargeResourceSourceOpener;
class YThreadPool;
class YXMLNode;

/// Compresses one entry of a large resource library on a pool worker, then, holding the write
/// lock, appends it to the target and records where it landed in its element.
class YLargeResourceWriteTask final : public YThreadTask
{
public:
    YLargeResourceWriteTask(YXMLNode& element, std::unique_ptr<YStream> source, int32_t flags, YStream& target,
                            YCriticalSection& writeLock, int64_t base);

    /// Compresses the source into the task's own memory, then writes it under the write lock.
    void Execute(YThreadPool* pool, YThreadPoolWorker* worker) override;

    /// Adds "filestart" and "filesize" (int64) to an entry's element.
    static void SetEntryAttributes(YXMLNode& element, int64_t start, int64_t size);

    /// Writes every entry of tree that opener gives a stream for, compressed on the pool's workers
    /// in batches of at most 65 tasks, so that the memory held by compressed entries waiting to be
    /// written stays bounded. Throws the message of the first task that failed, once its batch
    /// has ended.
    static void WriteInParallel(const YString& baseFolder, YXMLNode& tree, YStream& target,
                                YLargeResourceSourceOpener& opener, int32_t flags, int64_t base, YThreadPool& pool);

private:
    YXMLNode& m_element;
    std::unique_ptr<YStream> m_source;
    int32_t m_flags;
    YStream& m_target;
    YCriticalSection& m_writeLock;
    int64_t m_base;
    YMemoryStream m_compressed;
};
