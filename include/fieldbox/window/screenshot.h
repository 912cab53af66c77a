/* A PNG of the emulated screen, from C or any FFI: the screen of the
 * emulated PC in force, drawn as the window front end draws it. */
#ifndef FIELDBOX_WINDOW_SCREENSHOT_H
#define FIELDBOX_WINDOW_SCREENSHOT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the PNG to path; 0 on success, -1 on failure, with the reason in
 * error (at most errorSize bytes with its terminating zero; error may be
 * null when errorSize is 0). */
int fieldbox_screenshot(const char* path, char* error, size_t errorSize);

#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_WINDOW_SCREENSHOT_H */
