#pragma once
// Tax returns: REK-2 and the payroll-tax brackets.

#include "platform/store/record.h"

// A REK-2 return of income outside employment.
#define REK2_FIELDS(F) \
    F(ID_REK2, LONG) \
    F(TIPPREJEMEK, BYTE) \
    F(REK2_010, STRING(200)) \
    F(REK2_010A, STRING(2)) \
    F(REK2_011, STRING(10)) \
    F(REK2_012, DATE) \
    F(REK2_012A, DATE) \
    F(REK2_012B, BYTE) \
    F(REK2_013, LONG) \
    F(REK2_014, LONG) \
    F(REK2_015A, LONG) \
    F(REK2_015B, LONG) \
    F(REK2_016, DECIMAL(9,2)) \
    F(REK2_101, DECIMAL(9,2)) \
    F(REK2_102, DECIMAL(9,2)) \
    F(REK2_103, DECIMAL(9,2)) \
    F(REK2_104, DECIMAL(9,2)) \
    F(REK2_105, DECIMAL(9,2)) \
    F(REK2_106, DECIMAL(9,2)) \
    F(REK2_106_STOPNJA, DECIMAL(9,2)) \
    F(REK2_107, DECIMAL(9,2)) \
    F(REK2_108, DECIMAL(9,2)) \
    F(REK2_109, DECIMAL(9,2)) \
    F(REK2_110, DECIMAL(9,2)) \
    F(REK2_201, DECIMAL(9,2)) \
    F(REK2_201_STOPNJA, DECIMAL(9,2)) \
    F(REK2_202, DECIMAL(9,2)) \
    F(REK2_203, DECIMAL(9,2)) \
    F(REK2_203_STOPNJA, DECIMAL(9,2)) \
    F(REK2_204, DECIMAL(9,2)) \
    F(REK2_204_STOPNJA, DECIMAL(9,2)) \
    F(REK2_205, DECIMAL(9,2)) \
    F(REK2_205R, STRING(50)) \
    F(REK2_221, DECIMAL(9,2)) \
    F(REK2_221_STOPNJA, DECIMAL(9,2)) \
    F(REK2_221R, STRING(50)) \
    F(REK2_222, DECIMAL(9,2)) \
    F(REK2_222_STOPNJA, DECIMAL(9,2)) \
    F(REK2_222R, STRING(50)) \
    F(REK2_POSEBNIDAVEKSTOPNJA, DECIMAL(9,2)) \
    F(REK2_POSEBNIDAVEK, DECIMAL(9,2)) \
    F(REK2_POSEBNIDAVEKOSNOVA, DECIMAL(9,2))
// One row per number: two builds at the same time can never both add the same one.
#define REK2_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID_REK2")
MZ_TABLE_EXTERN(REK2, REK2)

// The highest number ever given to a return of one series ("REK2"), so that a number
// stays used after its return is deleted and the records it released are never
// mistaken for a later return's.
#define STEVILCENJE_FIELDS(F) \
    F(VRSTA, STRING(10)) \
    F(ZADNJA, LONG)
#define STEVILCENJE_KEYS(K) \
    K(KEY_VRSTA, UNIQUE, "VRSTA")
MZ_TABLE_EXTERN(STEVILCENJE, STV)

// Payroll-tax brackets.
#define DAVEKNAPLACE_FIELDS(F) \
    F(ID, BYTE) \
    F(ZACETNAPLACA, DECIMAL(11,2)) \
    F(KONCNAPLACA, DECIMAL(11,2)) \
    F(STOPNJA, DECIMAL(5,2)) \
    F(ZNESEKSKUPAJ, DECIMAL(13,2)) \
    F(KOLICINA, LONG)
#define DAVEKNAPLACE_KEYS(K) \
    K(KEY_ISKANJE, UNIQUE, "ID")
MZ_TABLE_EXTERN(DAVEKNAPLACE, DPL)
