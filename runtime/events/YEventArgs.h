#pragma once

class YEventQueue;

/// The first field of every event argument record: `YEvent::PostEvent` fills it with the queue the
/// argument was posted to (null for arguments given to `YEvent::ExecuteImmediately`). Argument
/// records derive from it and add the fields their users need; they stay plain, copyable records.
struct YEventArgs
{
    YEventQueue* queue = nullptr;
};
