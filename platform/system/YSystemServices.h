#pragma once

#include <cstdint>

/// The start-up and shut-down calls of the system's socket and component services. On this system
/// neither needs starting; the calls keep their places and count their users, so the pairing of
/// starts and stops can be checked.
class YSystemServices
{
public:
    /// Starts the socket service (version 2.2 asked for); false when the system refuses.
    static bool StartSockets() noexcept;
    /// Ends one start of the socket service.
    static void StopSockets() noexcept;
    /// Starts the component service for the calling thread.
    static void StartComponents() noexcept;
    /// Ends one start of the component service.
    static void StopComponents() noexcept;
    /// Starts of the socket service not yet stopped.
    static int32_t GetSocketUsers() noexcept;
    /// Starts of the component service not yet stopped.
    static int32_t GetComponentUsers() noexcept;
};
