#pragma once

#include "platform/primitives/YRealFFT.h"

/// The 8192-point transform every signal generator shares (its inverse divides by 8192) and the
/// pool of work buffers that lets concurrent renders use it at once: a lease holds one buffer for
/// the length of a transform. Buffers are made on first need and kept for the process; set-up
/// threads only (a first use allocates).
class YGeneratorTransformPool
{
public:
    class Lease
    {
    public:
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        void Forward(const float* src, float* dst) const noexcept;
        void Inverse(const float* src, float* dst) const noexcept;

    private:
        void* m_work = nullptr;
    };
};
