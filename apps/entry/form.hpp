// The data-entry form of fieldbox-entry: four fields edited with GETSTRD (a
// name, a telephone number with a picture, a date and an amount as a
// numeric field), moved between with Enter and the cursor keys or a click,
// and the values as the program would store them, with the picture's
// literals stripped. It runs on the platform in force, so a test or a
// benchmark runs it on a machine of its own.
#ifndef FIELDBOX_APPS_ENTRY_FORM_HPP
#define FIELDBOX_APPS_ENTRY_FORM_HPP

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "fieldbox/fieldbox.hpp"

namespace entry {

class Form {
 public:
  Form();
  // The frame, the box, the labels and the fields as they stand.
  void draw();
  // Edits field after field until Esc.
  void run();

 private:
  struct Field {
    std::string_view label;
    int row;
    std::string text;  // the field string: its length is the field's
    std::string fieldTemplate;
    fieldbox::Integer contentLength = 0;
    fieldbox::Integer cursorPosition = 1;
  };

  // GETSTRD on a field; gives back its exit code, with the detail in attribute.
  fieldbox::Integer edit(std::size_t index, fieldbox::Integer flags, fieldbox::Integer& attribute);
  void showPlain(std::size_t index);
  void showStored();
  // The field under a click, or none.
  bool fieldAt(fieldbox::Integer column, fieldbox::Integer row, std::size_t& index, fieldbox::Integer& position) const;

  std::array<Field, 4> fields_;
};

// The whole program once it has its front end: the form drawn and run.
void runForm();

}  // namespace entry

#endif  // FIELDBOX_APPS_ENTRY_FORM_HPP
