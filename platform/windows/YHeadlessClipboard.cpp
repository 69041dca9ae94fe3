/*
 * Keeps an in-process clipboard and its global memory objects in one static state: the live
 * objects, a map from format to object, the open flag, the last error and the pending failure
 * counts. Handles are looked up in the live set before they are dereferenced, so a stale pointer
 * is refused. An object starts in GlobalAlloc or Place, passes to the clipboard through
 * SetClipboardData and ends in Destroy or Reset. Nothing here locks, so calls must stay on one
 * thread.
 */
#include "platform/windows/YHeadlessClipboard.h"

#include <map>
#include <memory>
#include <set>

using C = YHeadlessClipboard;

struct YHeadlessClipboard::MemoryObject
{
    std::vector<uint8_t> bytes;
    int32_t locks = 0;
    bool onClipboard = false;
};

namespace
{

struct State
{
    std::set<C::HGLOBAL> live;
    std::map<uint32_t, C::HGLOBAL> formats;
    bool open = false;
    uint32_t lastError = 0;
    int32_t failures[4] = {};
};

State& S()
{
    static State state;
    return state;
}

bool Fails(C::Failure kind, uint32_t error) noexcept
{
    int32_t& left = S().failures[static_cast<int32_t>(kind)];
    // After FailNext(kind, 2) the next two calls return true and the third returns false; the
    // count stops at 0.
    if (left <= 0)
        return false;
    --left;
    S().lastError = error;
    return true;
}

void Destroy(C::HGLOBAL memory) noexcept
{
    S().live.erase(memory);
    delete memory;
}

void FreeFormats() noexcept
{
    for (auto& [format, memory] : S().formats)
        Destroy(memory);
    S().formats.clear();
}

} // namespace

C::HGLOBAL C::GlobalAlloc(uint32_t, std::size_t size) noexcept
{
    if (Fails(Failure::Allocate, ERROR_NOT_ENOUGH_MEMORY))
        return nullptr;
    try
    {
        auto memory = std::make_unique<MemoryObject>();
        memory->bytes.assign(size, 0);
        // Until release below, the unique_ptr owns the object, so an insert that throws does not
        // leak it.
        S().live.insert(memory.get());
        return memory.release();
    }
    catch (...)
    {
        S().lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
}

void* C::GlobalLock(HGLOBAL memory) noexcept
{
    // The injected failure is tested last: a call refused for its handle does not use up a counted
    // failure.
    if (memory == nullptr || S().live.count(memory) == 0 || Fails(Failure::Lock, ERROR_NOT_ENOUGH_MEMORY))
        return nullptr;
    ++memory->locks;
    // A zero-size object still locks to a valid address.
    return memory->bytes.empty() ? static_cast<void*>(memory) : memory->bytes.data();
}

bool C::GlobalUnlock(HGLOBAL memory) noexcept
{
    if (memory == nullptr || S().live.count(memory) == 0 || memory->locks == 0)
        return false;
    // With two locks the first unlock returns true and the second false; false here means fully
    // unlocked, not failed.
    return --memory->locks > 0;
}

std::size_t C::GlobalSize(HGLOBAL memory) noexcept
{
    return memory != nullptr && S().live.count(memory) != 0 ? memory->bytes.size() : 0;
}

C::HGLOBAL C::GlobalFree(HGLOBAL memory) noexcept
{
    if (memory == nullptr)
        return nullptr;
    // An object handed to the clipboard can only be freed by the clipboard; deleting it here would
    // leave a dangling pointer in the format map.
    if (S().live.count(memory) == 0 || memory->onClipboard)
    {
        S().lastError = ERROR_ACCESS_DENIED;
        return memory;
    }
    Destroy(memory);
    return nullptr;
}

bool C::OpenClipboard(HWND) noexcept
{
    if (S().open)
    {
        S().lastError = ERROR_ACCESS_DENIED;
        return false;
    }
    if (Fails(Failure::Open, ERROR_ACCESS_DENIED))
        return false;
    S().open = true;
    return true;
}

bool C::EmptyClipboard() noexcept
{
    if (!S().open)
    {
        S().lastError = ERROR_CLIPBOARD_NOT_OPEN;
        return false;
    }
    FreeFormats();
    return true;
}

C::HANDLE C::SetClipboardData(uint32_t format, HANDLE data) noexcept
{
    auto* const memory = static_cast<HGLOBAL>(data);
    if (!S().open)
    {
        S().lastError = ERROR_CLIPBOARD_NOT_OPEN;
        return nullptr;
    }
    if (memory == nullptr || S().live.count(memory) == 0 || Fails(Failure::SetData, ERROR_ACCESS_DENIED))
    {
        if (S().lastError == 0)
            S().lastError = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    // Setting the same object again under its format must not destroy it, hence the comparison
    // with the old one.
    if (auto old = S().formats.find(format); old != S().formats.end() && old->second != memory)
        Destroy(old->second);
    memory->onClipboard = true;
    S().formats[format] = memory;
    return memory;
}

C::HANDLE C::GetClipboardData(uint32_t format) noexcept
{
    if (!S().open)
    {
        S().lastError = ERROR_CLIPBOARD_NOT_OPEN;
        return nullptr;
    }
    const auto found = S().formats.find(format);
    return found != S().formats.end() ? found->second : nullptr;
}

bool C::CloseClipboard() noexcept
{
    if (!S().open)
    {
        S().lastError = ERROR_CLIPBOARD_NOT_OPEN;
        return false;
    }
    S().open = false;
    return true;
}

uint32_t C::GetLastError() noexcept
{
    return S().lastError;
}

void C::FailNext(Failure kind, int32_t count) noexcept
{
    S().failures[static_cast<int32_t>(kind)] = count;
}

void C::Place(uint32_t format, const std::vector<uint8_t>& bytes)
{
    // Drops all formats, not just the given one, and needs no open clipboard.
    FreeFormats();
    auto memory = std::make_unique<MemoryObject>();
    memory->bytes = bytes;
    memory->onClipboard = true;
    S().live.insert(memory.get());
    S().formats[format] = memory.release();
}

std::vector<uint8_t> C::Read(uint32_t format)
{
    const auto found = S().formats.find(format);
    return found != S().formats.end() ? found->second->bytes : std::vector<uint8_t>();
}

bool C::Has(uint32_t format) noexcept
{
    return S().formats.count(format) != 0;
}

int32_t C::LiveObjects() noexcept
{
    return static_cast<int32_t>(S().live.size());
}

bool C::IsOpen() noexcept
{
    return S().open;
}

void C::Reset() noexcept
{
    // Destroy also takes the clipboard's objects out of the live set, so the loop below deletes
    // only what callers still hold and nothing twice.
    FreeFormats();
    for (HGLOBAL memory : S().live)
        delete memory;
    S().live.clear();
    S().open = false;
    S().lastError = 0;
    for (int32_t& left : S().failures)
        left = 0;
}
