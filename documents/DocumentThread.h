#ifndef THUMBRIX_DOCUMENT_THREAD_H
#define THUMBRIX_DOCUMENT_THREAD_H
/* A worker thread with a stack of a chosen size, that can be waited for with
   a time limit and let go while it still runs; and the few atomic operations
   the worker and its starter share. The only code here that needs the
   platform's threads. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct thumbrix_thread thumbrix_thread;

/* Runs work(argument) on a new thread with stack_size bytes of stack; NULL
   when the thread cannot be made. */
thumbrix_thread* thumbrix_thread_start(void (*work)(void*), void* argument, size_t stack_size);

/* 1 when the thread has ended within milliseconds, else 0. */
int thumbrix_thread_wait(thumbrix_thread* thread, unsigned milliseconds);

/* Lets the thread go: it runs on, if it still does, to its end, and its
   record is freed by whichever of the two lets go last. */
void thumbrix_thread_release(thumbrix_thread* thread);

/* Counts one holder fewer; the count left. */
long thumbrix_release_count(volatile long* count);

/* A flag one thread raises and another reads while it runs. */
void thumbrix_flag_raise(volatile int* flag);
int thumbrix_flag_raised(volatile int* flag);

#ifdef __cplusplus
}
#endif

#endif
