// Makes sure a thread's share of the loaded libraries' thread-local data
// exists before an entry point can run out of memory.
//
// glibc gives a library loaded after the process started its thread-local
// data lazily: the first time a thread touches it, the loader allocates that
// thread's block, and when the allocation fails it prints "cannot allocate
// memory for thread-local data: ABORT" and ends the process. This module and
// the libraries it needs are loaded that way in a host that does not link
// them itself, and two of them hold such data: libstdc++ (its exception
// globals, touched by a thread's first throw, which under memory exhaustion
// is the std::bad_alloc meant to become MemoryError; call_once's slots) and
// abseil's base library. The module itself keeps none.
//
// So every entry point first asks whether its thread is ready. A thread that
// is not gets the blocks of every library with thread-local data allocated at
// once, at a point where a failure is still recoverable: a reserve larger
// than all the loader may allocate for them is taken from the heap and given
// back just before, and when even the reserve cannot be had the entry point
// raises MemoryError having done nothing. A ready thread is marked in a POSIX
// thread-specific slot, which lives in the thread's descriptor (allocated with
// the thread) and whose setting reports a failure instead of aborting.
#pragma once

namespace quilm::py {

// Records the libraries with thread-local data and creates the readiness
// slot; called once, when the module is first imported. False with a Python
// exception set when the slot cannot be created.
bool prepare_thread_readiness() noexcept;

// True once the calling thread's blocks exist (allocating them when needed);
// false, having set nothing, when memory is too short to allocate them.
bool thread_ready() noexcept;

}  // namespace quilm::py
