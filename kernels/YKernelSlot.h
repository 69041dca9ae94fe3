#pragma once

#include "kernels/YKernelDispatch.h"

#include <atomic>
#include <cstdint>

/// The number of entry points that dispatch as the table's slots do but are not in the table (the
/// fast exponential and logarithm blocks of YFastMath).
inline constexpr int32_t kKernelOutsideTable = -1;

template <int32_t Number, typename Signature>
class YKernelSlot;

/// One entry of the kernel table: the entry point of kernel `Number`, which leads to its
/// dispatcher until the first call and to the chosen instruction-set form afterwards.
/// Constant-initialised, so a slot is usable before any start-up code has run.
template <int32_t Number, typename Result, typename... Args>
class YKernelSlot<Number, Result(Args...)>
{
public:
    using Function = Result (*)(Args...);

    /// The slot number: fixed, it is how every caller names the kernel (kKernelOutsideTable for an
    /// entry point outside the table).
    static constexpr int32_t kNumber = Number;

    /// The three builds of the kernel.
    struct Forms
    {
        Function m_sse2;
        Function m_avx2;
        Function m_avx512;
    };

    constexpr YKernelSlot(Function dispatcher, Forms forms) noexcept
        : m_current(dispatcher), m_dispatcher(dispatcher), m_forms(forms)
    {
    }

    YKernelSlot(const YKernelSlot&) = delete;
    YKernelSlot& operator=(const YKernelSlot&) = delete;

    /// Calls the kernel: one indirect call through the slot.
    Result operator()(Args... args) const
    {
        return m_current.load(std::memory_order_relaxed)(args...);
    }

    /// The entry point the slot holds now (the dispatcher while unresolved).
    Function Current() const { return m_current.load(std::memory_order_relaxed); }

    /// True once the first call has installed a form.
    bool IsResolved() const { return Current() != m_dispatcher; }

    /// The form of the given kind.
    Function Form(YKernelForm form) const
    {
        switch (form)
        {
        case YKernelForm::Avx512:
            return m_forms.m_avx512;
        case YKernelForm::Avx2:
            return m_forms.m_avx2;
        case YKernelForm::Sse2:
            break;
        }
        return m_forms.m_sse2;
    }

    /// Puts the dispatcher back, so that the next call dispatches again. For tests only.
    void ResetForTesting() { m_current.store(m_dispatcher, std::memory_order_relaxed); }

    /// Installs a form the table does not hold (the tests' emulated AVX-512 column). For tests only.
    void InstallForTesting(Function form) { m_current.store(form, std::memory_order_relaxed); }

    /// The dispatcher of the slot `Self`: chooses the form, stores it in the slot (one aligned
    /// pointer store) and passes the call on with its arguments untouched.
    template <YKernelSlot& Self>
    static Result Dispatch(Args... args)
    {
        const Function chosen = Self.Form(YKernelDispatch::ChooseForm());
        Self.m_current.store(chosen, std::memory_order_relaxed);
        return chosen(args...);
    }

private:
    std::atomic<Function> m_current;
    Function m_dispatcher;
    Forms m_forms;
};
