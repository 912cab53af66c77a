/* The picture routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_PICTURE_H
#define FIELDBOX_C_PICTURE_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

void MAKEPICTURE(fieldbox_string* picture, int16_t* compiledLength, int16_t* pictureError);
void PICTURELEN(fieldbox_string* fieldTemplate, int16_t* positionCount);
void MERGEPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate);
void STRIPPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate, int16_t* strippedLength);
void MESHPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate);

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_PICTURE_H */
