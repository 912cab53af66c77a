/* A data-entry screen: a name, a telephone number and an amount, edited
 * with GETSTRD; Enter goes on, Up and Down move, Esc leaves. What was typed
 * is printed once the screen is gone. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fieldbox/fieldbox.h"

typedef struct Field {
  const char* label;
  fieldbox_string value;   /* the field: its length, its text */
  fieldbox_string picture; /* the picture, then its template */
  int16_t used;            /* the content length, kept from edit to edit */
} Field;

static char nameText[30], phoneText[14], amountText[8];
static char phonePicture[] = " (999) 999-9999"; /* a space first: no options */
static char amountPicture[] = "N #,###.##";

static Field fields[3] = {
    {"Name", {sizeof nameText, nameText}, {0, NULL}, 0}, /* no template: any character */
    {"Telephone", {sizeof phoneText, phoneText}, {sizeof phonePicture - 1, phonePicture}, 0},
    {"Amount", {sizeof amountText, amountText}, {sizeof amountPicture - 1, amountPicture}, 0},
};

static int16_t rowOf(int f) { return (int16_t)(6 + 2 * f); }

static void showField(int f) {
  int16_t cursor = 0, attr = 0x70, code = 4; /* 4: only draw the field */
  fieldbox_locate(rowOf(f), 17);
  GETSTRD(&fields[f].value, &fields[f].used, &fields[f].picture, &cursor, &attr, &code);
}

int main(void) {
  char amount[9];
  int f, i, n;
  int16_t length = 0, problem = 0, code = 0;

  memset(nameText, ' ', sizeof nameText); /* SPACE$(n) */
  memset(phoneText, ' ', sizeof phoneText);
  memset(amountText, ' ', sizeof amountText);
  for (f = 1; f < 3; ++f) {
    MAKEPICTURE(&fields[f].picture, &length, &problem);
    if (problem != 0) return EXIT_FAILURE;
    fields[f].picture.length = (uint16_t)length; /* LEFT$(pic$, length) */
  }

  fieldbox_cls(0x17);
  for (f = 0; f < 3; ++f) {
    fieldbox_print(rowOf(f), 5, fields[f].label, 0x17);
    showField(f);
  }
  fieldbox_print(25, 1, " Enter: next field   Up, Down: move   Esc: leave ", 0x70);

  f = 0;
  for (;;) {
    int16_t cursor = 1, attr = 0x1F;
    code = 1; /* 1: hand back the keys it does not use */
    fieldbox_locate(rowOf(f), 17);
    GETSTRD(&fields[f].value, &fields[f].used, &fields[f].picture, &cursor, &attr, &code);
    showField(f);
    if (code == -1) break; /* Esc: leave without storing */
    if (code == 0) {       /* Enter */
      if (f == 2) break;
      ++f;
    } else if (code == -2) { /* attr holds the scan code */
      if (attr == 72 && f > 0) --f;
      if (attr == 80 && f < 2) ++f;
    }
  }
  /* The terminal back as it was, so that what follows is seen. */
  fieldbox_frontend_detach();
  if (code == -1) {
    puts("Nothing stored.");
    return EXIT_SUCCESS;
  }

  /* What comes back holds the fill character "_" after the content. */
  STRIPPICTURE(&fields[1].value, &fields[1].picture, &length); /* the digits first */
  for (i = 0, n = 0; i < (int)sizeof amountText; ++i) {
    if (amountText[i] != '_' && amountText[i] != ',') amount[n++] = amountText[i];
  }
  amount[n] = '\0';
  printf("Stored: %.*s / %.*s / %.2f\n", fields[0].used, nameText, length, phoneText, strtod(amount, NULL));
  return EXIT_SUCCESS;
}
