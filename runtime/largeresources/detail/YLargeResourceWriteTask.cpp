#include "runtime/largeresources/detail/YLargeResourceWriteTask.h"

#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "runtime/largeresources/YLargeResourceWriter.h"
#include "runtime/largeresources/detail/YLargeResourceCopy.h"
#include "runtime/threads/YThreadPool.h"
#include "runtime/xml/YXMLNode.h"
#include "runtime/xml/YXMLRecursiveIterator.h"

#include <vector>

namespace
{
const YXMLAttributeKey kFileStart = YXMLAttributeKey::FromLiteral("filestart");
const YXMLAttributeKey kFileSize = YXMLAttributeKey::FromLiteral("filesize");

// Tasks collected before a batch is queued: the batch is this many plus the one that tips it.
constexpr size_t kBatchThreshold = 64;

using Batch = std::vector<std::unique_ptr<YLargeResourceWriteTask>>;

// Queues the batch, waits for every task, and throws the first failure among them.
void RunBatch(Batch& batch, YThreadPool& pool)
{
    for (const auto& task : batch)
        pool.AddTask(task.get(), 0, false);
    for (const auto& task : batch)
        task->Wait(true);
    YString failure;
    for (const auto& task : batch)
        if (failure.IsEmpty() && !task->GetErrorText().IsEmpty())
            failure = task->GetErrorText();
    batch.clear();
    if (!failure.IsEmpty())
        throw YException(YString(), failure, YException::kGeneral);
}
} // namespace

YLargeResourceWriteTask::YLargeResourceWriteTask(YXMLNode& element, std::unique_ptr<YStream> source, int32_t flags,
                                                 YStream& target, YCriticalSection& writeLock, int64_t base)
    : m_element(element), m_source(std::move(source)), m_flags(flags), m_target(target), m_writeLock(writeLock),
      m_base(base)
{
}

void YLargeResourceWriteTask::Execute(YThreadPool*, YThreadPoolWorker*)
{
    YLargeResourceCopy::Compress(*m_source, m_compressed, m_flags);
    m_compressed.Seek(0, YStream::kSeekStart);
    {
        // Only the holder of the write lock writes to the target and changes the tree.
        YScopedLock lock(m_writeLock);
        const int64_t start = m_target.GetPosition();
        YLargeResourceCopy::CopyAll(m_compressed, m_target);
        SetEntryAttributes(m_element, start - m_base, m_source->GetSize());
    }
    m_source.reset();
    m_compressed.Close();
}

void YLargeResourceWriteTask::SetEntryAttributes(YXMLNode& element, int64_t start, int64_t size)
{
    element.SetAttribute(kFileStart, YVariant(start));
    element.SetAttribute(kFileSize, YVariant(size));
}

void YLargeResourceWriteTask::WriteInParallel(const YString& baseFolder, YXMLNode& tree, YStream& target,
                                              YLargeResourceSourceOpener& opener, int32_t flags, int64_t base,
                                              YThreadPool& pool)
{
    // The pool's default number of workers, when nobody has asked for workers yet.
    if (pool.GetThreadCount() == 0)
        pool.SetThreadCount(-1);
    YCriticalSection writeLock;
    Batch batch;
    YXMLRecursiveIterator walk;
    walk.Start(tree);
    try
    {
        while (walk.Next())
        {
            YXMLNode& element = *walk.Current();
            std::unique_ptr<YStream> source = opener.OpenSource(baseFolder, element);
            if (source == nullptr)
                continue;
            batch.push_back(
                std::make_unique<YLargeResourceWriteTask>(element, std::move(source), flags, target, writeLock, base));
            if (batch.size() > kBatchThreshold)
                RunBatch(batch, pool);
        }
        RunBatch(batch, pool);
    }
    catch (...)
    {
        // Tasks already queued must end before they and the lock go away.
        for (const auto& task : batch)
        {
            task->Cancel();
            task->Wait(true);
        }
        throw;
    }
}
