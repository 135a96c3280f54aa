/*
 * Puts a file layer between the engine and its default one that forwards every call unchanged,
 * except that writes to main database files and write-ahead journals are counted and, once armed,
 * may be stopped. install() copies the default layer's record, swaps in vfsOpen and registers the
 * copy as the new default. vfsOpen tags each file with its kind and opens the real file object
 * right after ours. fileWrite counts writes by kind, then checks the target's writes against the
 * armed position. arm() zeroes every counter, so counts and the trigger position run from the last
 * arm().
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace faultvfs {

namespace {

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;
std::atomic<int> g_bankWrites{0};
std::atomic<int> g_journalWrites{0};
std::atomic<Action> g_action{Action::Count};
std::atomic<Target> g_target{Target::Any};
std::atomic<int> g_at{0};
std::atomic<int> g_counted{0}; // writes to the target since arm()

// Set once per file at open from the open flags; files of kind Other are never counted.
enum Kind
{
    Other,
    Bank,
    Journal
};

// The engine's file object of the real layer follows ours in the same allocation.
struct File
{
    sqlite3_file base;
    Kind kind;
    // this + 1 is the first byte past File, the room that install() adds through szOsFile for the
    // real layer's object.
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

File *self(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}

int fileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    File *f = self(file);
    if (f->kind != Other) {
        (f->kind == Bank ? g_bankWrites : g_journalWrites)++;
        const Target target = g_target.load();
        // Any counts both kinds; otherwise the file's kind must match the target. With
        // Target::Journal, a Bank file gives false == true and is not counted, while a Journal
        // file gives false == false and is.
        const bool counts = target == Target::Any || (target == Target::Bank) == (f->kind == Bank);
        if (counts) {
            const int n = ++g_counted;
            const int at = g_at.load();
            // An `at` of 0 only counts. For arm(Full, Bank, 3), bank writes 1 and 2 reach the
            // file; write 3 and every later one return SQLITE_FULL and never reach it. Kill fires
            // only when n equals `at`, and the process ends before the real write.
            if (at > 0 && n >= at) {
                if (g_action == Action::Kill && n == at)
                    std::raise(SIGKILL);
                if (g_action == Action::Full)
                    return SQLITE_FULL;
            }
        }
    }
    // Uncounted writes and writes before the armed position go through to the real layer.
    return f->real()->pMethods->xWrite(f->real(), data, amount, offset);
}

int fileClose(sqlite3_file *file)
{
    return self(file)->real()->pMethods->xClose(self(file)->real());
}
int fileRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    return self(file)->real()->pMethods->xRead(self(file)->real(), data, amount, offset);
}
int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return self(file)->real()->pMethods->xTruncate(self(file)->real(), size);
}
int fileSync(sqlite3_file *file, int flags)
{
    return self(file)->real()->pMethods->xSync(self(file)->real(), flags);
}
int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return self(file)->real()->pMethods->xFileSize(self(file)->real(), size);
}
int fileLock(sqlite3_file *file, int level)
{
    return self(file)->real()->pMethods->xLock(self(file)->real(), level);
}
int fileUnlock(sqlite3_file *file, int level)
{
    return self(file)->real()->pMethods->xUnlock(self(file)->real(), level);
}
int fileCheckReservedLock(sqlite3_file *file, int *out)
{
    return self(file)->real()->pMethods->xCheckReservedLock(self(file)->real(), out);
}
int fileControl(sqlite3_file *file, int op, void *arg)
{
    return self(file)->real()->pMethods->xFileControl(self(file)->real(), op, arg);
}
int fileSectorSize(sqlite3_file *file)
{
    return self(file)->real()->pMethods->xSectorSize(self(file)->real());
}
int fileDeviceCharacteristics(sqlite3_file *file)
{
    return self(file)->real()->pMethods->xDeviceCharacteristics(self(file)->real());
}
int fileShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    return self(file)->real()->pMethods->xShmMap(self(file)->real(), region, size, extend, out);
}
int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return self(file)->real()->pMethods->xShmLock(self(file)->real(), offset, n, flags);
}
void fileShmBarrier(sqlite3_file *file)
{
    self(file)->real()->pMethods->xShmBarrier(self(file)->real());
}
int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return self(file)->real()->pMethods->xShmUnmap(self(file)->real(), deleteFlag);
}
int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    return self(file)->real()->pMethods->xFetch(self(file)->real(), offset, amount, out);
}
int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return self(file)->real()->pMethods->xUnfetch(self(file)->real(), offset, page);
}

// Version 3 takes the shared-memory and fetch entries as well; each one forwards to the real file.
const sqlite3_io_methods g_methods = {3,
                                      fileClose,
                                      fileRead,
                                      fileWrite,
                                      fileTruncate,
                                      fileSync,
                                      fileSize,
                                      fileLock,
                                      fileUnlock,
                                      fileCheckReservedLock,
                                      fileControl,
                                      fileSectorSize,
                                      fileDeviceCharacteristics,
                                      fileShmMap,
                                      fileShmLock,
                                      fileShmBarrier,
                                      fileShmUnmap,
                                      fileFetch,
                                      fileUnfetch};

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    File *f = self(file);
    // Left null until the real open succeeds, so a failed open leaves no methods for the engine to
    // call on this file.
    f->base.pMethods = nullptr;
    f->kind = (flags & SQLITE_OPEN_MAIN_DB) ? Bank : (flags & SQLITE_OPEN_WAL) ? Journal : Other;
    const int rc = g_real->xOpen(g_real, name, f->real(), flags, outFlags);
    if (rc == SQLITE_OK && f->real()->pMethods)
        f->base.pMethods = &g_methods;
    return rc;
}

} // namespace

void install()
{
    // A second call returns here, so the layer is registered and g_real is set only once.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.iVersion = g_real->iVersion;
    // The engine allocates szOsFile bytes per file, so this sum leaves room for File followed by
    // the real layer's object.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.zName = "examdesk-faults";
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = vfsOpen;
    // The 1 makes this layer the default for connections opened after this call.
    sqlite3_vfs_register(&g_vfs, 1);
}

void arm(Action action, Target target, int at)
{
    // Also zeroes the per-kind counters, so bankWrites() and journalWrites() report only the
    // writes since this call.
    g_action = action;
    g_target = target;
    g_at = at;
    g_counted = 0;
    g_bankWrites = 0;
    g_journalWrites = 0;
}

int bankWrites()
{
    return g_bankWrites;
}

int journalWrites()
{
    return g_journalWrites;
}

} // namespace faultvfs
