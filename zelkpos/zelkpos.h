/* The POS transaction library "zelkpos": the three entry points the sign pad
 * link uses. The real library is the payment network's closed DLL; the
 * stand-in beside this header simulates a pad behind the same entry points.
 *
 * Every call is synchronous and returns when the pad or the network has
 * answered. Texts are bytes in code page 949. */
#ifndef ZELKPOS_H
#define ZELKPOS_H

#include <stdint.h>

/* Vendor DLLs for 32-bit Windows use __stdcall with undecorated exports. */
#if defined(_WIN32) && !defined(_WIN64)
#  define ZELKPOS_CALL __stdcall
#else
#  define ZELKPOS_CALL
#endif

/* Callers link through the import library without dllimport, so that a
 * test can put a static fake in the library's place. */
#if defined(_WIN32)
#  if defined(ZELKPOS_BUILDING)
#    define ZELKPOS_API __declspec(dllexport)
#  else
#    define ZELKPOS_API
#  endif
#else
#  define ZELKPOS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the request and of the reply area of one transaction. */
#define POS_BUF_SIZE 2048

/* Transaction codes. */
#define POS_INIT 240 /* pad initialisation */
#define POS_SIGN 232 /* signature request */

/* Runs transaction `code`. `request` holds a NUL-terminated request record
 * (fields separated by 0x1C, ended by 0xFF); `reply` is a writable area of
 * POS_BUF_SIZE bytes. Returns the transaction's result code. */
ZELKPOS_API int32_t ZELKPOS_CALL ZELK_POS_TRANS(int32_t code, const char *request, char *reply);

/* Names the pad keys that confirm, cancel and correct a signature. */
ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetKey(int32_t confirm, int32_t cancel, int32_t correct);

/* Names the directory (NUL-terminated, in the system's ANSI code page) that
 * receives the signature bitmap. */
ZELKPOS_API int32_t ZELKPOS_CALL CallPosSetPath(const char *path);

#ifdef __cplusplus
}
#endif

#endif
