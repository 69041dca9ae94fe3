#pragma once

#include "foundation/containers/YStringDictionary.h"
#include "foundation/core/YCriticalSection.h"
#include "foundation/text/YString.h"
#include "runtime/resources/YResourceLibrary.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/threads/YThreadPool.h"

#include <cstdint>

/// The one process-wide object of the framework's shared state: the module lock, the switch of the
/// library-wide lock, two thread pools, the shared resource library, the GUI text table, the window
/// system's locks and the GUI element-type registry.
///
/// Built empty when the library is loaded, set up by the first module of the process
/// (`SetUp`), released when the last module goes (`Release`), destroyed at unload. Set-up and
/// release run under the module lock.
class YGUIResources
{
public:
    /// References from a GUI text to another one nest at most this deep; deeper ones (a text that
    /// refers to itself, directly or through others) resolve to the empty text.
    static constexpr int32_t kMaxTextDepth = 16;
    /// One text with its references looks up at most this many texts; further references resolve
    /// to the empty text.
    static constexpr int32_t kMaxTextLookups = 4096;

    /// Builds and destroys the GUI element-type registry, which belongs to the GUI layer.
    using RegistryBuilder = void* (*)();
    using RegistryDestroyer = void (*)(void* registry);

    /// The one object.
    static YGUIResources& Get();

    ~YGUIResources();
    YGUIResources(const YGUIResources&) = delete;
    YGUIResources& operator=(const YGUIResources&) = delete;

    /// Sets up the shared state for the first module: loads the registered embedded resource image
    /// in place into the shared resource library, attaches a registered second data image, fills
    /// the GUI text table from a registered text source, gives the priority pool the highest
    /// priority and switches the library-wide lock on. Does nothing while that lock is on. A
    /// damaged image throws (the lock stays off).
    void SetUp();

    /// Releases the shared state after the last module: the library-wide lock goes off, the pools
    /// stop, the registry is deleted, the resource library, the second image and the text table are
    /// emptied.
    void Release();

    /// The GUI text of a key (case and accents ignored) with its "{{{key}}}" references replaced by
    /// their texts; the empty text for a missing key. A reference without its closing "}}}" stays.
    YString GetText(YStringRef key);

    /// Creates the element-type registry through the builder the GUI layer installed, unless it
    /// exists; without a builder nothing happens.
    void EnsureTypeRegistry();

    /// The element-type registry, or null.
    void* GetTypeRegistry() const noexcept { return m_typeRegistry; }

    /// Installs the builder and destroyer of the element-type registry.
    static void SetTypeRegistryFactory(RegistryBuilder builder, RegistryDestroyer destroyer) noexcept;

    /// The lock of the module table.
    YCriticalSection& GetModuleLock() noexcept { return m_moduleLock; }
    /// The general pool (resource-library items, waveform pictures).
    YThreadPool& GetThreadPool() noexcept { return m_threadPool; }
    /// The pool of the highest priority.
    YThreadPool& GetPriorityThreadPool() noexcept { return m_priorityThreadPool; }
    /// The lock of the native window system.
    YCriticalSection& GetWindowSystemLock() noexcept { return m_windowSystemLock; }
    /// The lock of the window-system module's shared window object.
    YCriticalSection& GetWindowModuleLock() noexcept { return m_windowModuleLock; }
    /// The shared resource library.
    YResourceLibrary& GetResourceLibrary() noexcept { return m_resourceLibrary; }
    /// The second data image (borrowed bytes; empty when none is registered).
    YMemoryStream& GetSecondDataImage() noexcept { return m_secondDataImage; }

private:
    YGUIResources();
    YString ResolveText(YStringRef key, int32_t depth, int32_t& budget);

    YCriticalSection m_moduleLock;
    YThreadPool m_threadPool;
    YThreadPool m_priorityThreadPool;
    YCriticalSection m_windowSystemLock;
    YCriticalSection m_windowModuleLock;
    void* m_typeRegistry = nullptr;
    YResourceLibrary m_resourceLibrary;
    YMemoryStream m_secondDataImage;
    YStringDictionary<YString> m_texts;
};
