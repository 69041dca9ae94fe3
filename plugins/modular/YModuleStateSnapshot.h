#pragma once

#include <cstddef>
#include <cstdint>

class YAudioPlugin;

struct YStateSubRecord;

/// What a kind of sub-record knows of itself; every sub-record's head names its kind. A kind
/// whose records hold more than plain memory ends their lives with release when the whole record
/// is released (null: nothing to end). The owning module may be gone by then: release needs only
/// the record.
struct YStateRecordKind
{
    void (*release)(YStateSubRecord& record) noexcept = nullptr;
};

/// The head every sub-record of a state record starts with: the kind of record, two words of the
/// plug-in's own, the plug-in the sub-record belongs to, and whether it takes part in the run that
/// StateBegin started.
struct YStateSubRecord
{
    const YStateRecordKind* kind = nullptr;
    uint64_t words[2] = {0, 0};
    YAudioPlugin* owner = nullptr;
    uint8_t participates = 0;
};
static_assert(sizeof(YStateSubRecord) == 40, "a sub-record head takes 40 bytes");

/// The state record of a modular plug-in: a sub-record head of its own (so a modular plug-in can
/// itself be a module of another), the routing generation it was laid out for, the number of
/// processors, the table of their sub-records' offsets from the start of the record, how many
/// sub-records were laid out, and the record's own column buffers. The offset table and the
/// sub-records follow the head in the same block of memory.
struct YModuleStateSnapshot
{
    YStateSubRecord head;
    int32_t routingGeneration = 0;
    int32_t processorCount = 0;
    int32_t* offsets = nullptr;
    int32_t laidOutCount = 0;
    int32_t reserved = 0;
    void* stateBuffers = nullptr;

    /// Sub-record i (the caller keeps i below processorCount).
    YStateSubRecord* SubRecord(int32_t i) noexcept
    {
        return reinterpret_cast<YStateSubRecord*>(reinterpret_cast<std::byte*>(this) + offsets[i]);
    }
};
static_assert(sizeof(YModuleStateSnapshot) == 72, "a modular state record's head takes 72 bytes");
