/** \file
 * A PNG of the emulated screen, from C or any FFI: the screen of the
 * emulated PC in force, drawn as the window front end draws it. */
#ifndef FIELDBOX_WINDOW_SCREENSHOT_H
#define FIELDBOX_WINDOW_SCREENSHOT_H

#include <stddef.h>

#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup window
 * @{ */

/** Writes a PNG of the screen. As fieldbox::window::saveScreenshot.
 * \param path  the file to write.
 * \param[out] error  the reason for a failure, at most errorSize bytes with
 *   its terminating zero, or "" on success; may be null when errorSize is 0.
 * \param errorSize  the bytes error has room for.
 * \return 0 on success; -1 when no font is installed, libpng is missing,
 *   the file cannot be written, or the platform is no emulated PC. */
int fieldbox_screenshot(const char* path, char* error, size_t errorSize);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_WINDOW_SCREENSHOT_H */
