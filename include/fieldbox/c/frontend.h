/** \file
 * The front end of the default machine, for C and any foreign-function
 * caller: the same choice as fieldbox/frontend.hpp. A program that only
 * calls the routines needs none of it: the terminal (or, with no terminal,
 * a window where a display is named and SDL 2 loads, or else no front end)
 * is attached at the first need, and FIELDBOX_FRONTEND overrides any
 * choice. */
#ifndef FIELDBOX_C_FRONTEND_H
#define FIELDBOX_C_FRONTEND_H

#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** Chooses the front end the default machine gets at its next need. As
 * fieldbox::frontend::choose.
 * \param name  "auto", "terminal", "window", "web", "web:PORT",
 *   "web:ADDRESS:PORT", "none" or "script:FILE".
 * \return 0, or -1 for a name it does not know (the reason is then in
 *   fieldbox_frontend_error()). */
int fieldbox_frontend_choose(const char* name);

/** Attaches the front end in force now rather than at the first need.
 * \return 0, or -1 when it cannot be had (the reason is then in
 *   fieldbox_frontend_error()); the machine then runs with no front end. */
int fieldbox_frontend_attach(void);

/** Puts the terminal back, closes the window or stops serving the page; the next need attaches a
 * front end again. */
void fieldbox_frontend_detach(void);

/** The front end attached now.
 * \return "terminal", "window", "web", "script", "none", "replay", or ""
 *   before the first need; the text is the library's own and stays valid. */
const char* fieldbox_frontend_attached(void);

/** Sets the title of the window the front end opens from now on, in place
 * of the program's name. As fieldbox::frontend::setTitle; FIELDBOX_TITLE,
 * when set, overrides it.
 * \param title  the title in UTF-8, zero-terminated; "" or NULL for the
 *   program's name again. */
void fieldbox_frontend_set_title(const char* title);

/** Why the last choose or attach failed.
 * \return the reason, or "" after a call that succeeded; the text is the
 *   library's own and stays valid until the next such call. */
const char* fieldbox_frontend_error(void);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /** FIELDBOX_C_FRONTEND_H */
