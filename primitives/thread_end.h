// Per-thread state given back when its thread ends.  A domain or a system
// thread that used the primitives leaves state of its own behind (scratch
// integers, MPFR's caches of constants); each kind of state names a release
// function, and the first use of that state in a thread arms it for that
// thread.  The release runs when the thread ends, before its thread-local
// storage goes (it is a pthread key's destructor).  It does not run for the
// thread that ends the process by exit(): the system takes that memory back.
#pragma once

#include <pthread.h>

template <void (*release)(void *)>
struct thread_end {
  static inline pthread_key_t key;
  static inline pthread_once_t key_once = PTHREAD_ONCE_INIT;

  static void create_key() { pthread_key_create(&key, release); }

  // Runs release(state) when the calling thread ends; state is not null.
  static void arm(void *state) {
    pthread_once(&key_once, create_key);
    pthread_setspecific(key, state);
  }
};
