#pragma once

namespace detail
{

/// The handler blocks that events replaced while a run of their handlers may still read them: one
/// list for every event, since few blocks are ever kept (a change frees them as soon as it finds no
/// run), so that an event keeps no room of its own for them. Every call is under the library-wide
/// lock.

/// Makes room in the list for one more block; throws when it cannot.
void ReserveRetiredHandlerBlock();

/// Keeps the owner's replaced block, from `::operator new`, until `FreeRetiredHandlerBlocks`, in
/// the room the last `ReserveRetiredHandlerBlock` made.
void RetireHandlerBlock(const void* owner, void* block) noexcept;

/// Calls visit(block, context) for each block the owner keeps.
void VisitRetiredHandlerBlocks(const void* owner, void (*visit)(void* block, void* context), void* context);

/// Frees the blocks the owner keeps.
void FreeRetiredHandlerBlocks(const void* owner) noexcept;

} // namespace detail
