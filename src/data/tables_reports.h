#pragma once
// Recapitulation lines and the worker card.

#include "platform/store/record.h"

// The recapitulation lines of a pay run.
#define PLACAREKAPITULACIJA_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(SORT, LONG) \
    F(KODA, STRING(3)) \
    F(NAZIV, STRING(50)) \
    F(KOLICINA, DECIMAL(9,2)) \
    F(STOPNJA, DECIMAL(5,2)) \
    F(ZNESEKPODJETJE, DECIMAL(11,2)) \
    F(ZNESEKZAPOSLENI, DECIMAL(11,2)) \
    F(SESTEVEK, BYTE)                  /* 0 detail, 1 subtotal, 2 grand total, 3 contribution base */
#define PLACAREKAPITULACIJA_KEYS(K) \
    K(KEY_LETOMESECKODA, DUP, "LETO", "MESEC", "KODA") \
    K(KEY_LETOMESECSORT, DUP, "LETO", "MESEC", "SORT")
MZ_TABLE_EXTERN(PLACAREKAPITULACIJA, PLAR)

// Scratch table of the worker cards: one row per build, worker and line code.
#define KARTONDELAVCA_FIELDS(F) \
    F(ID_DELAVEC, LONG) \
    F(KODA, STRING(3))            /* pay code, "998"/"999" summaries, or a category "001"-"022" */ \
    F(OPIS, STRING(50)) \
    F(BOD_1, DECIMAL(11,2)) \
    F(BOD_2, DECIMAL(11,2)) \
    F(BOD_3, DECIMAL(11,2)) \
    F(BOD_4, DECIMAL(11,2)) \
    F(BOD_5, DECIMAL(11,2)) \
    F(BOD_6, DECIMAL(11,2)) \
    F(BOD_7, DECIMAL(11,2)) \
    F(BOD_8, DECIMAL(11,2)) \
    F(BOD_9, DECIMAL(11,2)) \
    F(BOD_10, DECIMAL(11,2)) \
    F(BOD_11, DECIMAL(11,2)) \
    F(BOD_12, DECIMAL(11,2)) \
    F(BOD_13, DECIMAL(11,2)) \
    F(BOD_14, DECIMAL(11,2)) \
    F(BOD_15, DECIMAL(11,2)) \
    F(BOD_16, DECIMAL(11,2)) \
    F(NETO_1, DECIMAL(11,2)) \
    F(NETO_2, DECIMAL(11,2)) \
    F(NETO_3, DECIMAL(11,2)) \
    F(NETO_4, DECIMAL(11,2)) \
    F(NETO_5, DECIMAL(11,2)) \
    F(NETO_6, DECIMAL(11,2)) \
    F(NETO_7, DECIMAL(11,2)) \
    F(NETO_8, DECIMAL(11,2)) \
    F(NETO_9, DECIMAL(11,2)) \
    F(NETO_10, DECIMAL(11,2)) \
    F(NETO_11, DECIMAL(11,2)) \
    F(NETO_12, DECIMAL(11,2)) \
    F(NETO_13, DECIMAL(11,2)) \
    F(NETO_14, DECIMAL(11,2)) \
    F(NETO_15, DECIMAL(11,2)) \
    F(NETO_16, DECIMAL(11,2)) \
    F(KOLICINA_1, DECIMAL(9,2)) \
    F(KOLICINA_2, DECIMAL(9,2)) \
    F(KOLICINA_3, DECIMAL(9,2)) \
    F(KOLICINA_4, DECIMAL(9,2)) \
    F(KOLICINA_5, DECIMAL(9,2)) \
    F(KOLICINA_6, DECIMAL(9,2)) \
    F(KOLICINA_7, DECIMAL(9,2)) \
    F(KOLICINA_8, DECIMAL(9,2)) \
    F(KOLICINA_9, DECIMAL(9,2)) \
    F(KOLICINA_10, DECIMAL(9,2)) \
    F(KOLICINA_11, DECIMAL(9,2)) \
    F(KOLICINA_12, DECIMAL(9,2)) \
    F(KOLICINA_13, DECIMAL(9,2)) \
    F(KOLICINA_14, DECIMAL(9,2)) \
    F(KOLICINA_15, DECIMAL(9,2)) \
    F(KOLICINA_16, DECIMAL(9,2)) \
    F(GRADNJA, LONG)              /* the build whose card this row belongs to: each build reads and deletes only its own */
#define KARTONDELAVCA_KEYS(K) \
    K(KEY_ID_KODA, UNIQUE, "GRADNJA", "ID_DELAVEC", "KODA")
MZ_TABLE_EXTERN(KARTONDELAVCA, KAR)
