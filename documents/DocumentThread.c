/*
 * Runs a worker on a thread whose starter may wait for it with a limit or leave it running. The
 * starter and the thread share one heap record, and whichever finishes with it last frees it:
 * Windows settles this with an atomic count, pthreads with two flags under a mutex. A starter may
 * wait as often as it likes, but must not use the record after releasing it. The counter and flag
 * functions at the end of each half work on the caller's own variables, not on the record.
 */
#include "documents/DocumentThread.h"

#include <stdlib.h>

#ifdef _WIN32

#include <windows.h>

/* The record is held by the starter and by the thread: the thread reads it
   to its last instruction, so the later of the two to let go frees it. */
struct thumbrix_thread {
    HANDLE handle;
    volatile long holders;
    void (*work)(void*);
    void* argument;
};

/* Gives up one share. The decrement is atomic, so just one of the two callers sees zero and frees;
   the other must not touch the record again. */
static void let_go(struct thumbrix_thread* thread) {
    if (InterlockedDecrement(&thread->holders) != 0) return;
    CloseHandle(thread->handle);
    free(thread);
}

static DWORD WINAPI thread_main(LPVOID parameter) {
    struct thumbrix_thread* thread = (struct thumbrix_thread*)parameter;
    thread->work(thread->argument);
    let_go(thread);
    return 0;
}

thumbrix_thread* thumbrix_thread_start(void (*work)(void*), void* argument, size_t stack_size) {
    struct thumbrix_thread* thread = (struct thumbrix_thread*)malloc(sizeof *thread);
    if (thread == NULL) return NULL;
    thread->work = work;
    thread->argument = argument;
    /* Both shares are counted before the thread exists, since it may finish before CreateThread
       returns. The starter's share then keeps the record alive until the handle is stored. */
    thread->holders = 2;
    /* Reserved, not committed: the pages are committed as the stack grows. */
    thread->handle = CreateThread(NULL, stack_size, thread_main, thread,
                                  STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
    if (thread->handle == NULL) {
        /* No thread took its share and there is no handle to close, so let_go would be wrong here. */
        free(thread);
        return NULL;
    }
    return thread;
}

int thumbrix_thread_wait(thumbrix_thread* thread, unsigned milliseconds) {
    return WaitForSingleObject(thread->handle, milliseconds) == WAIT_OBJECT_0;
}

void thumbrix_thread_release(thumbrix_thread* thread) {
    if (thread != NULL) let_go(thread);
}

long thumbrix_release_count(volatile long* count) { return InterlockedDecrement(count); }

/* An int is a LONG on Windows. */
void thumbrix_flag_raise(volatile int* flag) { InterlockedExchange((volatile LONG*)flag, 1); }

int thumbrix_flag_raised(volatile int* flag) {
    /* Swapping 0 for 0 never changes the flag; it is a way to read it atomically. */
    return InterlockedCompareExchange((volatile LONG*)flag, 0, 0) != 0;
}

#else

#include <errno.h>
#include <pthread.h>
#include <time.h>

/* The thread is detached and cannot be joined, so ended and its signal stand in for a join. The
   lock guards both flags. */
struct thumbrix_thread {
    pthread_t handle;
    pthread_mutex_t lock;
    pthread_cond_t ended_signal;
    int ended;
    int released;
    void (*work)(void*);
    void* argument;
};

static void free_thread(struct thumbrix_thread* thread) {
    pthread_cond_destroy(&thread->ended_signal);
    pthread_mutex_destroy(&thread->lock);
    free(thread);
}

static void* thread_main(void* parameter) {
    struct thumbrix_thread* thread = (struct thumbrix_thread*)parameter;
    int released;
    thread->work(thread->argument);
    pthread_mutex_lock(&thread->lock);
    thread->ended = 1;
    /* Copied under the lock, because after the unlock the starter may free the record. If released
       is still 0 here, the starter's later release finds ended set and frees; if it is 1, this
       thread does. */
    released = thread->released;
    pthread_cond_broadcast(&thread->ended_signal);
    pthread_mutex_unlock(&thread->lock);
    if (released) free_thread(thread);
    return NULL;
}

thumbrix_thread* thumbrix_thread_start(void (*work)(void*), void* argument, size_t stack_size) {
    /* Zeroed memory starts both flags at 0. */
    struct thumbrix_thread* thread = (struct thumbrix_thread*)calloc(1, sizeof *thread);
    pthread_attr_t attributes;
    int made;
    if (thread == NULL) return NULL;
    thread->work = work;
    thread->argument = argument;
    pthread_mutex_init(&thread->lock, NULL);
    pthread_cond_init(&thread->ended_signal, NULL);
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stack_size);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    made = pthread_create(&thread->handle, &attributes, thread_main, thread) == 0;
    pthread_attr_destroy(&attributes);
    if (!made) {
        free_thread(thread);
        return NULL;
    }
    return thread;
}

int thumbrix_thread_wait(thumbrix_thread* thread, unsigned milliseconds) {
    struct timespec until;
    int ended;
    /* pthread_cond_timedwait takes a moment on the clock, not a duration, and by default measures
       it on CLOCK_REALTIME. */
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += (long)(milliseconds % 1000) * 1000000L;
    /* The nanoseconds must stay below one second. Waiting 1500 ms from 0.7 s past a second gives
       1200000000, which becomes one more second and 200000000. Both parts are below a second, so
       one carry is enough. */
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&thread->lock);
    /* A wait can wake without a signal, so the flag decides, not the wake-up. */
    while (!thread->ended) {
        if (pthread_cond_timedwait(&thread->ended_signal, &thread->lock, &until) == ETIMEDOUT)
            break;
    }
    /* Read again after a timeout, so a thread that ended just at the limit still counts as ended. */
    ended = thread->ended;
    pthread_mutex_unlock(&thread->lock);
    return ended;
}

void thumbrix_thread_release(thumbrix_thread* thread) {
    int ended;
    if (thread == NULL) return;
    pthread_mutex_lock(&thread->lock);
    ended = thread->ended;
    thread->released = 1;
    pthread_mutex_unlock(&thread->lock);
    if (ended) free_thread(thread);
}

long thumbrix_release_count(volatile long* count) {
    /* Gives the count after the subtraction, so the last holder gets 0; the ordering lets it see
       what the other holders wrote before letting go. */
    return __atomic_sub_fetch(count, 1, __ATOMIC_ACQ_REL);
}

/* Release here pairs with the acquire in thumbrix_flag_raised: a reader that sees the flag also
   sees what was written before it was raised. */
void thumbrix_flag_raise(volatile int* flag) { __atomic_store_n(flag, 1, __ATOMIC_RELEASE); }

int thumbrix_flag_raised(volatile int* flag) {
    return __atomic_load_n(flag, __ATOMIC_ACQUIRE) != 0;
}

#endif
