#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

/// The binding of a value object to its variable: a local number used when the value is bound to
/// nothing else, the target variable that holds the number (the local field or an outside variable
/// such as a plug-in field), and the changed byte that the value operations set.
///
/// Copying follows one rule: the changed byte is copied; a reference whose target is its own local
/// field gives a copy that targets the copy's own local field with the same number, otherwise the
/// copy targets the same outside variable.
///
/// The number is written only through `Set`, which raises the write count installed with
/// `CountWrites` (a reader keeps an answer while that count stays) while counting is on
/// (`SetCounting`, which any thread may switch); a real number's variable is never handed out for
/// writing. Only a reference bound to an outside variable can count: the
/// count's address then takes the place of the unused local number, so the size stays.
/// A mark that threads set and read in one step each (relaxed: nothing else is ordered by it): a
/// value's changed byte, which the audio thread's meters and automation set while the host's
/// thread applies values. Reads and writes as a byte.
class YChangedMark
{
public:
    constexpr YChangedMark(uint8_t mark = 0) noexcept : m_mark(mark) {}
    YChangedMark(const YChangedMark& source) noexcept : m_mark(source) {}
    YChangedMark& operator=(const YChangedMark& source) noexcept { return *this = static_cast<uint8_t>(source); }
    YChangedMark& operator=(uint8_t mark) noexcept
    {
        m_mark.store(mark, std::memory_order_relaxed);
        return *this;
    }
    operator uint8_t() const noexcept { return m_mark.load(std::memory_order_relaxed); }

private:
    std::atomic<uint8_t> m_mark;
};

template <typename T> struct YValueReference
{
    YChangedMark m_changed = 1;

    /// Bound to its own local field holding 0; changed 1.
    YValueReference() noexcept = default;
    /// Bound to its own local field holding number; changed 1.
    explicit YValueReference(T number) noexcept : m_local(number) {}
    /// Bound to an outside variable (its own local field when variable is null); changed 1.
    explicit YValueReference(T* variable) noexcept : m_target(variable != nullptr ? variable : LocalAddress()) {}

    YValueReference(const YValueReference& source) noexcept { CopyFrom(source); }
    YValueReference& operator=(const YValueReference& source) noexcept
    {
        if (this != &source)
            CopyFrom(source);
        return *this;
    }

    /// The number held by the target. The audio thread moves numbers that the host's and the
    /// editor's threads read (a macro control's glide, MIDI, automation): the number is read and
    /// written in one step each (relaxed: only tearing matters).
    T Get() const noexcept { return std::atomic_ref<T>(*m_target).load(std::memory_order_relaxed); }
    /// The variable that holds the number, for reading.
    const T* Target() const noexcept { return m_target; }
    /// The variable that holds the number, for another value object to share it (integer kinds
    /// only: a real number is written only through Set).
    T* SharedVariable() noexcept
        requires(!std::is_floating_point_v<T>)
    {
        return m_target;
    }
    /// Writes the number into the target, then raises the write count when one is installed; the
    /// changed byte is left alone.
    void Set(T number) noexcept
    {
        std::atomic_ref<T>(*m_target).store(number, std::memory_order_relaxed);
        if (m_counting.load(std::memory_order_relaxed) != 0)
            m_writes->fetch_add(1, std::memory_order_release);
    }
    /// Writes the number into the target without looking for a count: for a reference that is
    /// never counted (a parameter's applied value, which keeps a count of its own).
    void SetUncounted(T number) noexcept { std::atomic_ref<T>(*m_target).store(number, std::memory_order_relaxed); }
    /// Raises writes after every later write through the reference (none with null). A reference
    /// bound to its own local field never counts. Set-up: not while another thread writes.
    void CountWrites(std::atomic<uint32_t>* writes) noexcept
    {
        if (IsLocal())
            return;
        if (writes != nullptr)
        {
            m_writes = writes;
            m_counted = 1;
            m_counting.store(1, std::memory_order_relaxed);
        }
        else if (m_counted != 0)
        {
            m_counted = 0;
            m_counting.store(0, std::memory_order_relaxed);
            m_local = T{};
        }
    }
    /// Stops or resumes raising the count CountWrites installed (nothing without one). Any
    /// thread, also while others write: only a flag moves, the count stays where it was.
    void SetCounting(bool on) noexcept
    {
        if (m_counted != 0)
            m_counting.store(on ? 1 : 0, std::memory_order_relaxed);
    }
    /// Binds the reference to variable, or to its own local field when variable is null (which
    /// then holds 0 if a count had taken its place).
    void Bind(T* variable) noexcept
    {
        m_target = variable != nullptr ? variable : &m_local;
        if (variable == nullptr && m_counted != 0)
        {
            m_counted = 0;
            m_counting.store(0, std::memory_order_relaxed);
            m_local = T{};
        }
    }
    /// True when the target is the reference's own local field.
    bool IsLocal() const noexcept { return m_target == &m_local; }

private:
    /// Set while m_writes holds the count in place of the local number (set-up only).
    uint8_t m_counted = 0;
    /// Set while writes raise m_writes: only ever while m_counted is set.
    std::atomic<uint8_t> m_counting{0};
    union
    {
        T m_local{};
        /// Raised by every write through the reference, while m_counted is set.
        std::atomic<uint32_t>* m_writes;
    };
    T* m_target = LocalAddress();

    /// The local field's address: an initializer (a default member one or a constructor's) naming
    /// the anonymous union's member directly reads to clang as a use before it is initialised.
    T* LocalAddress() noexcept { return &m_local; }

    void CopyFrom(const YValueReference& source) noexcept
    {
        m_changed = source.m_changed;
        m_counted = source.m_counted;
        m_counting.store(source.m_counting.load(std::memory_order_relaxed), std::memory_order_relaxed);
        if (source.IsLocal())
        {
            m_local = source.m_local;
            m_target = &m_local;
        }
        else
        {
            if (source.m_counted != 0)
                m_writes = source.m_writes;
            else
                m_local = source.m_local;
            m_target = source.m_target;
        }
    }
};
