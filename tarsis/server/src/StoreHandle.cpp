// Store access and failure results shared by the Tarsis servers.
#include "StoreHandle.h"

#include "tarsis/DatabasePath.h"
#include "tarsis/SqliteStore.h"
#include "tarsis/StoreError.h"

#include "com/Bstr.h"
#include "com/server/CoClass.h"

#include <sys/stat.h>

#include <map>
#include <new>

namespace tarsis {
namespace {

// Named Win32 error codes. resultFor wraps them with HRESULT_FROM_WIN32, so each store failure
// kind reaches a client as its own HRESULT rather than a bare E_FAIL.
constexpr ULONG kErrorFileNotFound = 2;
constexpr ULONG kErrorBadFormat = 11;
constexpr ULONG kErrorLockViolation = 33;
constexpr ULONG kErrorCannotMake = 82;
constexpr ULONG kErrorDiskFull = 112;
constexpr ULONG kErrorFileCorrupt = 1392;

// Turns a StoreError kind into the HRESULT a client sees. MissingKey becomes E_INVALIDARG,
// ReadOnly becomes E_ACCESSDENIED, and any kind not listed here, Failed among them, falls to
// E_FAIL.
HRESULT resultFor(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::Busy:
        return HRESULT_FROM_WIN32(kErrorLockViolation);
    case StoreError::Kind::Full:
        return HRESULT_FROM_WIN32(kErrorDiskFull);
    case StoreError::Kind::ReadOnly:
        return E_ACCESSDENIED;
    case StoreError::Kind::CannotCreate:
        return HRESULT_FROM_WIN32(kErrorCannotMake);
    case StoreError::Kind::Missing:
        return HRESULT_FROM_WIN32(kErrorFileNotFound);
    case StoreError::Kind::Damaged:
        return HRESULT_FROM_WIN32(kErrorFileCorrupt);
    case StoreError::Kind::Incompatible:
        return HRESULT_FROM_WIN32(kErrorBadFormat);
    case StoreError::Kind::MissingKey:
        return E_INVALIDARG;
    default:
        return E_FAIL;
    }
}

} // namespace

// Binds this handle to the Shared state for the default database path on first use. Every handle
// in the process that resolves the same path gets the same Shared. It is created once under the
// static mutex and never removed from the map. Later calls return the cached pointer without
// taking the lock.
StoreHandle::Shared& StoreHandle::resolve()
{
    if (m_shared)
        return *m_shared;
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Shared>> byPath;
    std::string path = defaultDatabasePath();
    std::lock_guard lock(mutex);
    auto& slot = byPath[path];
    if (!slot) {
        slot = std::make_shared<Shared>();
        slot->path = path;
    }
    m_shared = slot;
    return *m_shared;
}

// Returns the open store. With checkFile set, it reopens the store when the path no longer names
// the file it was opened from, either because the stat fails or because the device/inode pair
// differs.
TarsisStore& StoreHandle::Shared::current(bool checkFile)
{
    struct stat info {};
    // Without checkFile, an open store is reused as it is, with no file-system call.
    if (store && !checkFile)
        return *store;
    if (store && ::stat(path.c_str(), &info) == 0 &&
        file == std::make_pair(info.st_dev, info.st_ino))
        return *store;
    // The old store is closed before the new open. If openSqliteStore throws, store stays empty
    // and the next call tries the open again.
    store.reset();
    auto opened = openSqliteStore(path, OpenMode::CreateIfMissing);
    // The identity is read after the open, so it is that of the file the open created or found. If
    // the file is gone by then, the open counts as failed and store stays empty.
    if (::stat(path.c_str(), &info) != 0)
        throw StoreError(StoreError::Kind::Failed,
                         "Tarsis database " + path + " vanished while it was opened");
    file = {info.st_dev, info.st_ino};
    store = std::move(opened);
    return *store;
}

LONG failureResult(REFCLSID clsid, REFIID iid, HRESULT hr, const std::string& text)
{
    return comserver::reportError(clsid, std::string_view(text), iid, hr);
}

// Must be called from inside a catch block: the bare throw rethrows the exception being handled. A
// StoreError reports its kind's HRESULT and text, and other std::exceptions report E_FAIL with
// their text. bad_alloc and unknown exceptions return a code and report no text.
LONG currentFailureResult(REFCLSID clsid, REFIID iid)
{
    try {
        throw;
    } catch (const StoreError& e) {
        return failureResult(clsid, iid, resultFor(e.kind()), e.what());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        return failureResult(clsid, iid, E_FAIL, e.what());
    } catch (...) {
        return E_UNEXPECTED;
    }
}

std::string textOf(BSTR bstr)
{
    return narrowFromBstr(bstr);
}

// *out is freed only after the copy succeeded, so on E_OUTOFMEMORY the caller's string is left as
// it was.
HRESULT putText(BSTR* out, const std::string& text)
{
    if (!out)
        return E_POINTER;
    BSTR copy = bstrFromNarrow(text);
    if (!copy)
        return E_OUTOFMEMORY;
    SysFreeString(*out);
    *out = copy;
    return S_OK;
}

} // namespace tarsis
