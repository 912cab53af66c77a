/** \file
 * The C binding's one type: a BASIC string descriptor, length then text
 * address. The library never changes either field. */
#ifndef FIELDBOX_C_COMMON_H
#define FIELDBOX_C_COMMON_H

#include <stdint.h>

#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \ingroup types
 * A BASIC string variable: its length, which is its capacity, and its text.
 * A routine overwrites at most length bytes from text, and never changes
 * the descriptor. The text need not end in a zero byte. A NULL descriptor,
 * or one whose text is NULL, reads as an empty string. */
typedef struct fieldbox_string {
  uint16_t length; /**< the string's length, 0 to 65535 */
  char* text;      /**< its first character */
} fieldbox_string;

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_COMMON_H */
