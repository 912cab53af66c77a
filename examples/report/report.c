/* A delivery note: a framed title that opens from the centre, a ruled table
 * of items, the total in words. The box and grid characters are code page
 * 437's line-drawing characters. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fieldbox/fieldbox.h"

static const struct {
  const char* name;
  int16_t quantity, price;
} items[3] = {{"Ledger, bound", 2, 310}, {"Ink, blue", 12, 45}, {"Blotters", 40, 3}};

int main(void) {
  /* Sizes end at their first negative element: a heading row, three item lines. */
  int16_t heights[] = {1, 3, -1}, widths[] = {20, 5, 8, -1};
  char doubleLine[] = "\xC9\xCD\xBB\xBA \xBA\xC8\xCD\xBC";
  char singleLine[] = "\xDA\xC4\xC2\xBF\xB3 \xB3\xB3\xC3\xC4\xC5\xB4\xC0\xC4\xC1\xD9";
  fieldbox_string boxChars = {9, doubleLine}, gridChars = {16, singleLine};
  char cellText[9], number[8], wordsText[80], totalLine[100], keyText[1] = {' '};
  fieldbox_string cell = {0, cellText}, source = {0, number}, words = {sizeof wordsText, wordsText};
  fieldbox_string key = {1, keyText}, noTemplate = {0, NULL};
  int16_t wide = 0, inner, left, total = 0, length = 0, used = 0, cursor = 0, attr = 0x17, code = 0;
  int i;

  GRIDSPAN(widths, &wide); /* 37 cells, rules included */
  left = (int16_t)((80 - wide) / 2 + 1);
  inner = (int16_t)(wide - 2);

  fieldbox_cls(0x17);
  fieldbox_locate(2, left);
  BOX(&(int16_t){1}, &inner, &boxChars, &(int16_t){0x1E}, &(int16_t){1}); /* opens from the centre */
  fieldbox_print(3, (int16_t)(left + 2), "DELIVERY NOTE", 0x1E);
  fieldbox_locate(6, left);
  GRID(heights, widths, &gridChars, &(int16_t){0x17}, &(int16_t){0});
  fieldbox_print(7, (int16_t)(left + 1), "Item", 0x17);
  fieldbox_print(7, (int16_t)(left + 23), "Qty", 0x17);
  fieldbox_print(7, (int16_t)(left + 29), "Amount", 0x17);

  for (i = 0; i < 3; ++i) {
    int16_t row = (int16_t)(9 + i), amount = (int16_t)(items[i].quantity * items[i].price);
    fieldbox_print(row, (int16_t)(left + 1), items[i].name, 0x17);
    source.length = (uint16_t)snprintf(number, sizeof number, "%d", items[i].quantity);
    cell.length = 5;
    SETR(&source, &cell); /* right-justified, as RSET */
    cellText[5] = '\0';   /* fieldbox_print takes a C string */
    fieldbox_print(row, (int16_t)(left + 22), cellText, 0x17);
    source.length = (uint16_t)snprintf(number, sizeof number, "%d", amount);
    cell.length = 8;
    SETR(&source, &cell);
    cellText[8] = '\0';
    fieldbox_print(row, (int16_t)(left + 28), cellText, 0x17);
    total = (int16_t)(total + amount);
  }

  SPELLNUMBER(&total, &words, &length, &(int16_t){0}); /* no zero byte: length says how much */
  (void)snprintf(totalLine, sizeof totalLine, "Total %d: %.*s", total, length, wordsText);
  fieldbox_print(14, left, totalLine, 0x1E);

  /* A one-character field as the pause before the screen goes. */
  fieldbox_print(25, 1, " Enter or Esc: close ", 0x70);
  fieldbox_locate(25, 23);
  GETSTRD(&key, &used, &noTemplate, &cursor, &attr, &code);

  fieldbox_frontend_detach(); /* the terminal back as it was */
  puts(totalLine);
  return EXIT_SUCCESS;
}
