#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"
#include "runtime/events/YEventListener.h"
#include "runtime/streams/YConsoleStream.h"

#include <atomic>
#include <cstdint>

/// The object that stands for the loaded plug-in library inside the process.
///
/// Every host entry asks for it by name (`YModuleGet`); the first request creates it, which starts
/// the library's shared services (sockets, components, the font library, flush-to-zero, the shared
/// framework state) and then loads the library's resource file. Plug-in instances hold references
/// (`AddRef`, `YModuleDecRef`); the last one deletes the module, and when no module is left the
/// shared state is released. The product's concrete module comes from the factory the GUI layer
/// installs; without one a plain module is made.
class YModule : public YEventListener
{
public:
    /// Makes the module object for a name; it must bear that name.
    using Factory = YModule* (*)(const YString& name);
    /// Starts or stops the font library (installed by the layer that owns fonts).
    using LibraryHook = void (*)();

    /// Starts the shared services (see the class comment). Throws YException "WinSock could not be
    /// initialized." (code 512) when the socket service cannot be started, and the failure of a
    /// damaged embedded resource image; other start-up failures are kept inside.
    YModule();
    /// Stops the shared services it started, then disconnects from every event.
    ~YModule() override;
    YModule(const YModule&) = delete;
    YModule& operator=(const YModule&) = delete;

    /// Replaces the name, the module's key in the module table.
    virtual void SetName(const YString& name);

    /// Takes the library's path and base name and, unless the embedded image filled the shared
    /// resource library, loads the "yrf" file beside the library. Never fails its caller.
    virtual void Initialize();

    /// An extension point that no module class of this system fills: null.
    virtual void* GetExtension();

    /// Adds a reference. Safe from any thread.
    void AddRef() noexcept;

    /// The reference count.
    int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }

    const YString& GetName() const noexcept { return m_name; }
    /// Full, normalised path of the library file.
    const YString& GetFilePath() const noexcept { return m_filePath; }
    /// The library file name without extension, or the plug-in's name once it has set one.
    const YString& GetBaseName() const noexcept { return m_baseName; }
    void SetBaseName(const YString& name) { m_baseName = name; }
    /// The system id of the thread that constructed the module.
    uint64_t GetMainThreadId() const noexcept { return m_mainThreadId; }
    YStringArray& GetTextList() noexcept { return m_textList; }
    YConsoleStream& GetConsole() noexcept { return m_console; }
    const YString& GetDocumentWord() const noexcept { return m_documentWord; }

    /// Installs the factory of the product's module; nullptr restores the plain module.
    static void SetFactory(Factory factory) noexcept;
    /// The factory in use.
    static Factory GetFactory() noexcept;
    /// Installs the start and stop of the font library, called once per module construction and
    /// destruction.
    static void SetFontLibraryHooks(LibraryHook start, LibraryHook stop) noexcept;

private:
    friend void YModuleDecRef(YModule* module);

    std::atomic<int32_t> m_refCount{0};
    YString m_name;
    YString m_filePath;
    YString m_baseName;
    uint64_t m_mainThreadId = 0;
    YStringArray m_textList;
    YConsoleStream m_console;
    YString m_documentWord;
};

/// The module of that name, created on the first request; the host adapters' entry. Takes a
/// reference for the caller only with addRef.
YModule* YModuleGet(const YString& name, bool addRef = false);

/// Under the module lock: the module of that name, or a new one made through the factory,
/// entered in the module table and initialised. The first module of the process sets up the
/// shared state. With addRef the caller's reference is taken under the same lock, so that a
/// release on another thread cannot delete the module in between; without, no reference is taken.
YModule* YModuleFindOrCreate(const YString& name, bool addRef = false);

/// The module of that name (case and accents ignored), or null; creates nothing.
YModule* YModuleFind(const YString& name);

/// Under the module lock, takes one reference; at zero or below the module is deleted, and when no
/// module is left the shared state is released. Never fails its caller.
void YModuleDecRef(YModule* module);

/// Shows the text in a system message box with the warning icon and waits until it is closed;
/// `SystemMessageBoxShowing` is 1 meanwhile.
void ShowErrorMessage(const YString& text);

/// 1 while `ShowErrorMessage` shows its box, else 0; GUI code holds back its own work meanwhile.
extern std::atomic<uint8_t> SystemMessageBoxShowing;
