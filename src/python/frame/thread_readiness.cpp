// Allocation of the loaded libraries' per-thread blocks ahead of need; see
// thread_readiness.h.
#include "python/frame/thread_readiness.h"

#include <link.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "python/frame/owned.h"

// The loader's entry for a library's thread-local data, as compiled code
// reaches it: it returns the calling thread's block of the library, allocating
// it first when the thread has none.
extern "C" void* __tls_get_addr(void* index);

namespace quilm::py {
namespace {

// The loader's argument to __tls_get_addr: a library's module id and an
// offset in its block.
struct TlsIndex {
  unsigned long module;
  unsigned long offset;
};

std::vector<TlsIndex> libraries;  // every loaded library with a thread-local block
size_t reserve_bytes = 0;
bool listing_failed = false;
pthread_key_t ready_key;
bool have_key = false;
char ready_mark;

int record_library(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_tls_modid == 0) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_TLS) continue;
    try {
      libraries.push_back({info->dlpi_tls_modid, 0});
    } catch (...) {  // nothing may unwind through the loader, which holds its lock here
      listing_failed = true;
      return 1;
    }
    // The block and its alignment, plus the allocator's own overhead.
    reserve_bytes += segment.p_memsz + segment.p_align + 64;
    break;
  }
  return 0;
}

}  // namespace

bool prepare_thread_readiness() noexcept {
  if (have_key) return true;
  libraries.clear();
  reserve_bytes = 0;
  listing_failed = false;
  dl_iterate_phdr(record_library, nullptr);
  if (listing_failed) {
    PyErr_NoMemory();
    return false;
  }
  unsigned long largest_id = 0;
  for (const TlsIndex& library : libraries) largest_id = std::max(largest_id, library.module);
  // Growing the table of blocks to the largest id (with the loader's 14 spare
  // entries) takes 16 bytes an entry. A reserve above the allocator's per-
  // thread caches and fast bins goes back to the heap's free space when freed.
  reserve_bytes += (largest_id + 16) * 16;
  reserve_bytes = std::max<size_t>(reserve_bytes, 4096);
  if (pthread_key_create(&ready_key, nullptr) != 0) {
    PyErr_SetString(PyExc_RuntimeError, "quilm: no thread-specific data key is left in this process");
    return false;
  }
  have_key = true;
  return true;
}

bool thread_ready() noexcept {
  if (!have_key || pthread_getspecific(ready_key)) return true;
  void* reserve = std::malloc(reserve_bytes);
  if (!reserve) return false;
  std::free(reserve);
  for (TlsIndex& library : libraries) __tls_get_addr(&library);
  // Unmarked (a failure to mark), the thread is simply made ready again.
  pthread_setspecific(ready_key, &ready_mark);
  return true;
}

}  // namespace quilm::py
