// The stack guard: a primitive refuses, with Stack_overflow, to call GMP or
// MPFR when the calling thread's stack has too little room left for them.
//
// OCaml turns a stack overflow in its own code into Stack_overflow, but not
// one inside C code: a deep recursion of OCaml code that ends in a call to
// GMP with only a few kilobytes of stack left would die by SIGSEGV inside
// GMP, whose temporaries live on the stack (up to about 64 KB per call, and
// MPFR's functions nest such calls).  Checking before the call turns that
// into the exception the recursion would have raised a little deeper.
//
// The lowest address a thread's stack may reach is computed once per thread
// (pthread_getattr_np; for the main thread glibc derives it from the stack's
// mapping and RLIMIT_STACK, so it is where the stack may grow to, not where
// it ends now) and kept in a thread-local variable: the check itself is a
// comparison of the stack pointer against it.
#pragma once

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#include <caml/fail.h>
#include <caml/mlvalues.h>

// Room a call into GMP or MPFR may use: GMP's temporaries take up to about
// 64 KB, MPFR's nested calls a few times that; the rest is for the runtime's
// own work on the way (a collection and its finalizers).
inline constexpr uintptr_t dependency_stack_bytes = 512 * 1024;

// The lowest stack address from which a call may still be made: the stack's
// lowest address plus the room above.  0 when the bounds cannot be had (no
// check then).
__attribute__((noinline, cold)) inline uintptr_t compute_stack_floor() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void *low = nullptr;
  size_t size = 0;
  int got = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  if (got != 0 || low == nullptr) return 0;
  uintptr_t floor = reinterpret_cast<uintptr_t>(low);
  // A stack smaller than the room (set by the program for its threads) is
  // guarded at its lowest quarter: it cannot hold such a call anyway.
  return size > 2 * dependency_stack_bytes ? floor + dependency_stack_bytes : floor + size / 4;
}

// 1 until computed (so that 0, "no bound", is cached too).  Initial-exec:
// one load from the thread pointer (the few bytes come from the static TLS
// room that glibc keeps for libraries loaded later).
__attribute__((tls_model("initial-exec"))) inline thread_local uintptr_t stack_floor = 1;

inline uintptr_t stack_pointer() {
#if defined(__x86_64__)
  uintptr_t sp;
  asm("mov %%rsp, %0" : "=r"(sp));
  return sp;
#else
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
}

// Whether the calling thread's stack has less than dependency_stack_bytes
// left.
inline bool stack_is_low() {
  uintptr_t here = stack_pointer();
  if (__builtin_expect(stack_floor == 1, 0)) stack_floor = compute_stack_floor();
  return here < stack_floor;
}

// Raises Stack_overflow when the stack is low.  No allocation, so it may come
// anywhere before the dependency call.
inline void check_stack() {
  if (__builtin_expect(stack_is_low(), 0)) caml_raise_stack_overflow();
}

// Comparisons are bound [@@noalloc] (they allocate nothing and are called
// often), so they cannot raise: past the floor they answer
// stack_low_answer instead (Max_long, which no comparison answers), and the
// host module's wrapper raises Stack_overflow for it.  The recursion that
// reached the floor then ends there, as with every other guarded call,
// instead of going on to the stack's end, where the next call into C
// code would die by SIGSEGV.
inline constexpr intnat stack_low_answer = Max_long;

template <typename Compare>
inline value guarded_comparison(Compare compare) {
  if (__builtin_expect(stack_is_low(), 0)) return Val_long(stack_low_answer);
  return Val_long(compare());
}
