/*
 * Keeps one module per name in a table, creates it at the first request and deletes it when its
 * references run out. A request takes the module lock, looks the name up and, on a miss, calls the
 * factory, enters the result in the table and initialises it. The module's constructor starts the
 * shared services and its destructor stops them. The table is used only under the module lock.
 */
#include "runtime/module/YModule.h"

#include "foundation/containers/YObjectDictionary.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "platform/files/YVirtualDrive.h"
#include "platform/system/YFloatingPointControl.h"
#include "platform/system/YLibraryFile.h"
#include "platform/system/YSystemMessageBox.h"
#include "platform/system/YSystemServices.h"
#include "platform/threads/YThisThread.h"
#include "runtime/files/YFile.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/streams/YFileStream.h"

#include <string>

std::atomic<uint8_t> SystemMessageBoxShowing{0};

namespace
{

// Null until installed. Each use loads the pointer once into a local, so the test and the call see
// the same value even if another thread stores a new one in between.
std::atomic<YModule::Factory> s_factory{nullptr};
std::atomic<YModule::LibraryHook> s_startFonts{nullptr};
std::atomic<YModule::LibraryHook> s_stopFonts{nullptr};

/// The module table: module name to module, owning its modules. Built after the shared framework
/// state (whose lock guards it), so it is emptied first at unload.
YObjectDictionary<YModule>& ModuleTable()
{
    static YObjectDictionary<YModule> table;
    return table;
}

YModule* MakePlainModule(const YString& name)
{
    auto* module = new YModule();
    module->SetName(name);
    return module;
}

} // namespace

YModule::YModule()
{
    // The vector primitives and kernels pick their code paths at their first call, so there is no
    // processor dispatch to start here.
    if (!YSystemServices::StartSockets())
        throw YException(YString(), YString::FromLiteral("WinSock could not be initialized."), YException::kSockets);
    try
    {
        m_documentWord = YString::FromLiteral("Doc");
        YGUIResources::Get().SetUp();
    }
    catch (...)
    {
        // No destructor runs for an object whose constructor throws, so the sockets started above
        // are stopped here.
        YSystemServices::StopSockets();
        throw;
    }
    m_mainThreadId = YThisThread::Id();
    YFloatingPointControl::SetFlushToZero();
    // A failure in here does not stop the construction; if the components throw, the font hook is
    // not called.
    YCatchAll::Run("InitYLibrarySubSystems", [] {
        YSystemServices::StartComponents();
        if (const LibraryHook start = s_startFonts.load(std::memory_order_acquire))
            start();
    });
}

YModule::~YModule()
{
    // The context text names the constructor: the shut-down mirrors its start-up.
    const bool stopped = YCatchAll::Run("YModule::YModule", false, [] {
        YSystemServices::StopSockets();
        if (const LibraryHook stop = s_stopFonts.load(std::memory_order_acquire))
            stop();
        return true;
    });
    // The block above yields true only when it ran to its end; after a throw in it the components
    // are not stopped.
    if (stopped)
        YCatchAll::Run("YModule::YModule", [] { YSystemServices::StopComponents(); });
}

void YModule::SetName(const YString& name)
{
    // Changes the field only, not the table. YModuleDecRef removes a module by its current name,
    // so a module in the table has to keep the name it was entered under.
    m_name = name;
}

void YModule::Initialize()
{
    YCatchAll::Run("YModule::Initialize", [this] {
        const std::u16string path = YVirtualDrive::FromNative(YLibraryFile::GetPath());
        m_filePath = YFile::NormalizePath(YString(std::u16string_view(path)));
        if (m_baseName.IsEmpty())
            m_baseName = YFile::GetFileNameWithoutExtension(m_filePath);
        YResourceLibrary& library = YGUIResources::Get().GetResourceLibrary();
        if (library.GetResourceCount() > 0 || library.GetChildCount() > 0)
            return;
        // A library file Synth.dll leads to Synth.yrf in the same folder.
        const YString resourcePath = YFile::SetFileExtension(m_filePath, YString::FromLiteral("yrf"));
        if (!YFile::Exists(resourcePath))
            return;
        YFileStream file(resourcePath, YFileStream::kRead);
        library.Load(file);
        file.Close();
    });
}

void* YModule::GetExtension()
{
    return nullptr;
}

void YModule::AddRef() noexcept
{
    // Atomic, but takes no lock: the caller needs the module lock or a reference of its own, or
    // the module could be deleted before the count rises.
    m_refCount.fetch_add(1, std::memory_order_acq_rel);
}

void YModule::SetFactory(Factory factory) noexcept
{
    s_factory.store(factory, std::memory_order_release);
}

YModule::Factory YModule::GetFactory() noexcept
{
    const Factory factory = s_factory.load(std::memory_order_acquire);
    return factory != nullptr ? factory : &MakePlainModule;
}

void YModule::SetFontLibraryHooks(LibraryHook start, LibraryHook stop) noexcept
{
    s_startFonts.store(start, std::memory_order_release);
    s_stopFonts.store(stop, std::memory_order_release);
}

YModule* YModuleGet(const YString& name, bool addRef)
{
    return YModuleFindOrCreate(name, addRef);
}

YModule* YModuleFindOrCreate(const YString& name, bool addRef)
{
    YScopedLock lock(YGUIResources::Get().GetModuleLock());
    YObjectDictionary<YModule>& table = ModuleTable();
    if (YModule* const found = table.Find(name))
    {
        if (addRef)
            found->AddRef();
        return found;
    }
    YModule* const module = YModule::GetFactory()(name);
    try
    {
        table.Set(name, module);
    }
    catch (...)
    {
        // The table did not take the module, so it is still owned here.
        delete module;
        throw;
    }
    module->Initialize();
    if (addRef)
        module->AddRef();
    return module;
}

YModule* YModuleFind(const YString& name)
{
    YScopedLock lock(YGUIResources::Get().GetModuleLock());
    return ModuleTable().Find(name);
}

void YModuleDecRef(YModule* module)
{
    if (module == nullptr)
        return;
    YCatchAll::Run("YModuleDecRef", [module] {
        // Counted under the module lock: a count that reached zero outside it could be raised
        // again by a request of another thread that found the module, just before the module goes.
        YScopedLock lock(YGUIResources::Get().GetModuleLock());
        // fetch_sub returns the old count: 2 gives 1 and the module stays, 1 gives 0 and it goes.
        // A module that was never referenced gives -1 and goes too.
        if (module->m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
            return;
        YObjectDictionary<YModule>& table = ModuleTable();
        table.Remove(module->GetName(), false);
        // Release switches the library-wide lock off, so the SetUp call of the next module does
        // its full work again instead of returning early.
        if (table.Count() == 0)
            YGUIResources::Get().Release();
    });
}

void ShowErrorMessage(const YString& text)
{
    SystemMessageBoxShowing.store(1, std::memory_order_release);
    // An 8-bit text is widened character by character.
    const std::u16string units = text.ToStdU16();
    YSystemMessageBox::ShowWarning(units);
    SystemMessageBoxShowing.store(0, std::memory_order_release);
}
