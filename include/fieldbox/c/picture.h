/** \file
 * The picture routines for C callers: arguments by pointer, in CALL order. */
#ifndef FIELDBOX_C_PICTURE_H
#define FIELDBOX_C_PICTURE_H

#include "fieldbox/c/common.h"
#include "fieldbox/export.h"

#ifdef __cplusplus
extern "C" {
#endif
FIELDBOX_API_BEGIN

/** \addtogroup picture
 * @{ */

/** MAKEPICTURE: compiles a picture string into a template, in place. The
 * string starts with its option part: " (999) 999-9999", with the space,
 * or "N ###.##". As fieldbox::MAKEPICTURE.
 * \param[in,out] picture  in: the picture; out: the template in its first
 *   `*compiledLength` bytes (make a descriptor of that length for the
 *   template), or unchanged on an error.
 * \param[out] compiledLength  the template's bytes, option byte included;
 *   0 on an error.
 * \param[out] pictureError  0 compiled, 1 empty, 2 a character of the
 *   option part is no option letter nor space, 3 the string ends in the
 *   option part, 4 the template would not fit the string.
 * \par Errors
 * `*pictureError` 1 to 4; then the string is unchanged and
 * `*compiledLength` 0. */
void MAKEPICTURE(fieldbox_string* picture, int16_t* compiledLength, int16_t* pictureError);
/** PICTURELEN: the positions a template describes. As fieldbox::PICTURELEN.
 * \param[in] fieldTemplate  a template.
 * \param[out] positionCount  its positions, 0 to 65535.
 * \par Errors
 * None. */
void PICTURELEN(fieldbox_string* fieldTemplate, int16_t* positionCount);
/** MERGEPICTURE: inserts the template's literals into a raw string. As
 * fieldbox::MERGEPICTURE.
 * \param[in,out] dataText  the raw text, padded with room for the literals;
 *   out: laid out (characters pushed past the end are lost).
 * \param[in] fieldTemplate  a template.
 * \par Errors
 * None: an empty string or template changes nothing. */
void MERGEPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate);
/** STRIPPICTURE: removes the literal positions from a laid-out string. As
 * fieldbox::STRIPPICTURE.
 * \param[in,out] dataText  in: laid out; out: the raw form first.
 * \param[in] fieldTemplate  a template.
 * \param[out] strippedLength  the length of the raw form.
 * \par Errors
 * None. */
void STRIPPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate, int16_t* strippedLength);
/** MESHPICTURE: writes the template's literals over a string's literal
 * positions. As fieldbox::MESHPICTURE.
 * \param[in,out] dataText  the string.
 * \param[in] fieldTemplate  a template.
 * \par Errors
 * None: an empty string or template changes nothing. */
void MESHPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate);

/** @} */

FIELDBOX_API_END
#ifdef __cplusplus
}
#endif

#endif /* FIELDBOX_C_PICTURE_H */
