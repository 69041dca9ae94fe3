#pragma once

#include "platform/primitives/YRealFFT.h"

/// The 8192-point transform every signal generator shares (its inverse divides by 8192) and the
/// pool of work buffers that lets concurrent renders use it at once: a lease holds one buffer for
/// the length of a transform. Every generator adds a buffer when it is made, so the pool always
/// holds one more buffer than there are generators and an audio thread's render finds one free;
/// buffers are kept for the process. Taking and giving back a buffer is lock-free.
class YGeneratorTransformPool
{
public:
    /// One work buffer of the pool (defined with the pool).
    struct Node;

    /// Makes sure the pool holds a buffer for one more generator. Set-up threads; allocates.
    static void Reserve();
    /// A generator's share is no longer needed; its buffer stays in the pool for later ones.
    static void Unreserve() noexcept;

    class Lease
    {
    public:
        /// Takes a free buffer. With wait (set-up and GUI threads) a new one is made when every
        /// buffer is in use; without (audio thread; never allocates, never waits) the lease then
        /// holds none.
        explicit Lease(bool wait = true);
        /// Gives the buffer back. Never allocates, never waits.
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        /// Whether a buffer is held: always after a waiting lease.
        bool Held() const noexcept { return m_node != nullptr; }
        /// The transforms; only while a buffer is held.
        void Forward(const float* src, float* dst) const noexcept;
        void Inverse(const float* src, float* dst) const noexcept;

    private:
        Node* m_node = nullptr;
    };
};
