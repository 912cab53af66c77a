// The picture routines as C symbols.
#include "fieldbox/c/picture.h"
#include "fieldbox/picture.hpp"
#include "frame/c_string.hpp"

using namespace fieldbox;

extern "C" {

// Gives C callers the C++ picture routines, turning string arguments into views and integer
// pointers into references. Each integer pointer is dereferenced unchecked, so it must point to a
// real int16_t.
void MAKEPICTURE(fieldbox_string* picture, int16_t* compiledLength, int16_t* pictureError) {
  fieldbox::MAKEPICTURE(toString(picture), *compiledLength, *pictureError);
}

void PICTURELEN(fieldbox_string* fieldTemplate, int16_t* positionCount) {
  fieldbox::PICTURELEN(toConstString(fieldTemplate), *positionCount);
}

void MERGEPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate) {
  fieldbox::MERGEPICTURE(toString(dataText), toConstString(fieldTemplate));
}

// A count above 32767 reads back negative: 40000 arrives as -25536, so callers convert it to
// uint16_t.
void STRIPPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate, int16_t* strippedLength) {
  fieldbox::STRIPPICTURE(toString(dataText), toConstString(fieldTemplate), *strippedLength);
}

void MESHPICTURE(fieldbox_string* dataText, fieldbox_string* fieldTemplate) {
  fieldbox::MESHPICTURE(toString(dataText), toConstString(fieldTemplate));
}

}  // extern "C"
