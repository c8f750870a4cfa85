/*
 * Registers an SQLite VFS that hands file and system calls to the default VFS and can make a
 * chosen write or sync fail with an I/O error. v_open places a FaultFile ahead of the real file in
 * one SQLite allocation and gives SQLite the wrapper's method table, so later calls on that file
 * arrive here first. Writes and syncs ask FaultVfs::hit, which counts down the number set by arm;
 * the other calls go straight through. The countdown is one for the whole process, shared by the
 * connections on this VFS. instance() must run before a connection asks for the VFS by name.
 */
#include "catalog/tests/fault_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace photo_app::catalog::testing {

namespace {

// A null name finds the default VFS. The wrapper is registered as non-default, so this does not
// return the wrapper itself, which would make the calls below recurse.
sqlite3_vfs* real_vfs() {
  return sqlite3_vfs_find(nullptr);
}

// SQLite allocates szOsFile bytes per file: ours first, the real file's right after.
struct FaultFile {
  // Must stay the first member: SQLite holds only an sqlite3_file*, and as_fault casts that
  // pointer back to the whole struct.
  sqlite3_file base;
  sqlite3_file* real;
  bool watched;
};

// Rounded up to a multiple of 16 so the real file starts aligned. With 8-byte pointers the struct
// takes 24 bytes, and (24 + 15) / 16 * 16 = 32.
constexpr std::size_t real_offset = (sizeof(FaultFile) + 15) / 16 * 16;

FaultFile* as_fault(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f);
}
sqlite3_file* real_of(sqlite3_file* f) {
  return as_fault(f)->real;
}

int x_close(sqlite3_file* f) {
  sqlite3_file* real = real_of(f);
  // SQLite also closes a file whose open failed if its pMethods is set, so the real file is
  // checked before it is called.
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int x_read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xRead(real, buffer, amount, offset);
}
int x_write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // The fault comes before the real write, so none of the failed buffer reaches the file.
  if (FaultVfs::instance().hit(VfsCall::Write, as_fault(f)->watched)) return SQLITE_IOERR_WRITE;
  sqlite3_file* real = real_of(f);
  return real->pMethods->xWrite(real, buffer, amount, offset);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xTruncate(real, size);
}
int x_sync(sqlite3_file* f, int flags) {
  if (FaultVfs::instance().hit(VfsCall::Sync, as_fault(f)->watched)) return SQLITE_IOERR_FSYNC;
  sqlite3_file* real = real_of(f);
  return real->pMethods->xSync(real, flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xFileSize(real, size);
}
int x_lock(sqlite3_file* f, int level) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xLock(real, level);
}
int x_unlock(sqlite3_file* f, int level) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xUnlock(real, level);
}
int x_check_reserved_lock(sqlite3_file* f, int* out) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xCheckReservedLock(real, out);
}
int x_file_control(sqlite3_file* f, int op, void* arg) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xFileControl(real, op, arg);
}
int x_sector_size(sqlite3_file* f) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xSectorSize(real);
}
int x_device_characteristics(sqlite3_file* f) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xDeviceCharacteristics(real);
}
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xShmMap(real, page, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xShmLock(real, offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) {
  sqlite3_file* real = real_of(f);
  real->pMethods->xShmBarrier(real);
}
int x_shm_unmap(sqlite3_file* f, int delete_flag) {
  sqlite3_file* real = real_of(f);
  return real->pMethods->xShmUnmap(real, delete_flag);
}

// Memory-mapped reads are not offered, so every page goes through xRead and xWrite.
const sqlite3_io_methods fault_methods = {
    2,
    x_close,
    x_read,
    x_write,
    x_truncate,
    x_sync,
    x_file_size,
    x_lock,
    x_unlock,
    x_check_reserved_lock,
    x_file_control,
    x_sector_size,
    x_device_characteristics,
    x_shm_map,
    x_shm_lock,
    x_shm_barrier,
    x_shm_unmap,
    nullptr,
    nullptr,
};

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  FaultFile* f = as_fault(file);
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + real_offset);
  // Cleared first, so that a real xOpen that fails early leaves null here and not stale bytes for
  // the test below.
  f->real->pMethods = nullptr;
  const std::string& filter = FaultVfs::instance().filter();
  // Decided once per open: a filter armed later does not change files already open. Unnamed
  // temporary files match only the empty filter.
  f->watched = filter.empty() || (name != nullptr && std::strstr(name, filter.c_str()) != nullptr);
  int rc = real_vfs()->xOpen(real_vfs(), name, f->real, flags, out_flags);
  // Mirrors the real file's state, because SQLite takes a non-null pMethods as a file it must
  // close, even when rc is an error.
  f->base.pMethods = f->real->pMethods != nullptr ? &fault_methods : nullptr;
  return rc;
}
int v_delete(sqlite3_vfs*, const char* name, int sync_dir) {
  return real_vfs()->xDelete(real_vfs(), name, sync_dir);
}
int v_access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return real_vfs()->xAccess(real_vfs(), name, flags, out);
}
int v_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return real_vfs()->xFullPathname(real_vfs(), name, size, out);
}
void* v_dl_open(sqlite3_vfs*, const char* name) {
  return real_vfs()->xDlOpen(real_vfs(), name);
}
void v_dl_error(sqlite3_vfs*, int size, char* out) {
  real_vfs()->xDlError(real_vfs(), size, out);
}
void (*v_dl_sym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return real_vfs()->xDlSym(real_vfs(), handle, symbol);
}
void v_dl_close(sqlite3_vfs*, void* handle) {
  real_vfs()->xDlClose(real_vfs(), handle);
}
int v_randomness(sqlite3_vfs*, int size, char* out) {
  return real_vfs()->xRandomness(real_vfs(), size, out);
}
int v_sleep(sqlite3_vfs*, int micros) {
  return real_vfs()->xSleep(real_vfs(), micros);
}
int v_current_time(sqlite3_vfs*, double* out) {
  return real_vfs()->xCurrentTime(real_vfs(), out);
}
int v_get_last_error(sqlite3_vfs*, int size, char* out) {
  return real_vfs()->xGetLastError(real_vfs(), size, out);
}
int v_current_time_int64(sqlite3_vfs*, sqlite3_int64* out) {
  return real_vfs()->xCurrentTimeInt64(real_vfs(), out);
}

}  // namespace

FaultVfs& FaultVfs::instance() {
  static FaultVfs* vfs = [] {
    static sqlite3_vfs wrapper{};
    sqlite3_vfs* real = real_vfs();
    wrapper.iVersion = 2;
    // Room for both structs in SQLite's single allocation; v_open relies on the real part starting
    // at real_offset.
    wrapper.szOsFile = static_cast<int>(real_offset) + real->szOsFile;
    wrapper.mxPathname = real->mxPathname;
    wrapper.zName = FaultVfs::name;
    wrapper.xOpen = v_open;
    wrapper.xDelete = v_delete;
    wrapper.xAccess = v_access;
    wrapper.xFullPathname = v_full_pathname;
    wrapper.xDlOpen = v_dl_open;
    wrapper.xDlError = v_dl_error;
    wrapper.xDlSym = v_dl_sym;
    wrapper.xDlClose = v_dl_close;
    wrapper.xRandomness = v_randomness;
    wrapper.xSleep = v_sleep;
    wrapper.xCurrentTime = v_current_time;
    wrapper.xGetLastError = v_get_last_error;
    wrapper.xCurrentTimeInt64 = v_current_time_int64;
    sqlite3_vfs_register(&wrapper, 0);
    // Never deleted, and the wrapper is static, because SQLite keeps the registered pointer and
    // may call through it until the process ends.
    return new FaultVfs();
  }();
  return *vfs;
}

void FaultVfs::arm(VfsCall call, int nth, bool persistent, std::string filter) {
  std::lock_guard lock(mutex_);
  armed_ = call;
  remaining_ = nth;
  persistent_ = persistent;
  fired_ = false;
  filter_ = std::move(filter);
}

bool FaultVfs::disarm() {
  std::lock_guard lock(mutex_);
  remaining_ = 0;
  persistent_ = false;
  filter_.clear();
  return fired_;
}

// With arm(Any, 3), the count goes 3, 2, 1, 0: two calls pass and the third fails. At 0 later
// calls pass again, and an nth of 0 fails nothing.
bool FaultVfs::hit(VfsCall call, bool watched) {
  std::lock_guard lock(mutex_);
  if (!watched || remaining_ <= 0) return false;
  // Calls of another kind leave the count untouched, so n counts only the armed kind.
  if (armed_ != VfsCall::Any && armed_ != call) return false;
  if (--remaining_ > 0) return false;
  // Back to 1, so the next matching call brings it to 0 and fails too.
  if (persistent_) remaining_ = 1;
  fired_ = true;
  return true;
}

}  // namespace photo_app::catalog::testing
