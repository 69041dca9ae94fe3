#pragma once

#include <cstdint>

class YWin32WindowSystem;

/// A guard on the stack that marks a thread inside a window operation. Counting (check only
/// false): raises the window system's loop counter and makes the current thread the loop thread;
/// destruction lowers it. Checking (check only true): throws `YException` "MessageLoopCounter not
/// available." when another thread is inside a counted operation. Both take the counter lock
/// briefly.
class YMessageLoopCounter
{
public:
    YMessageLoopCounter(YWin32WindowSystem& owner, bool checkOnly);
    ~YMessageLoopCounter();
    YMessageLoopCounter(const YMessageLoopCounter&) = delete;
    YMessageLoopCounter& operator=(const YMessageLoopCounter&) = delete;

private:
    YWin32WindowSystem& m_owner;
    bool m_checkOnly;
};
