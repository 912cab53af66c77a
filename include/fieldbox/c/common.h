/* The C binding's one type: a BASIC string descriptor, length then text
 * address. The library never changes either field. */
#ifndef FIELDBOX_C_COMMON_H
#define FIELDBOX_C_COMMON_H

#include <stdint.h>

#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

typedef struct fieldbox_string {
  uint16_t length;
  char* text;
} fieldbox_string;

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_COMMON_H */
