// The editor routines as C symbols.
#include "fieldbox/c/editor.h"
#include "fieldbox/editor.hpp"
#include "frame/c_string.hpp"

using namespace fieldbox;

extern "C" {

// The four integer pointers are dereferenced unconditionally, so the caller must supply a valid
// one for each, even for a setting it does not care about.
void CNFGSD(int16_t* overwriteCursor, int16_t* insertCursor, int16_t* fillChar, int16_t* tabSpaces,
            fieldbox_string* brackets) {
  fieldbox::CNFGSD(*overwriteCursor, *insertCursor, *fillChar, *tabSpaces, toConstString(brackets));
}

void GETSTRD(fieldbox_string* fieldText, int16_t* contentLength, fieldbox_string* fieldTemplate,
             int16_t* cursorPosition, int16_t* fieldAttribute, int16_t* exitCode) {
  // The field text is passed as a writable String, the template as a ConstString, so only the
  // former's characters can be edited through its argument.
  fieldbox::GETSTRD(toString(fieldText), *contentLength, toConstString(fieldTemplate), *cursorPosition, *fieldAttribute,
                    *exitCode);
}

}  // extern "C"
