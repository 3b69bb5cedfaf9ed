#pragma once
// Small tables for the store's own tests.

#include "platform/store/record.h"

// A rate table: the rate in force is found by reading from a day, newest first.
#define TST_RATE_FIELDS(F) \
    F(DATUM, DATE)         \
    F(ZNESEK, DECIMAL(9, 2)) \
    F(OPIS, STRING(20))
#define TST_RATE_KEYS(K) K(KEY_DATUM, UNIQUE, "-DATUM")
MZ_TABLE(TST_RATE, TRT)

// A worker-like table with a text key in alphabetical order, a unique key with a
// descending part and a key of duplicates like the pay-slip items' year and month.
#define TST_PERSON_FIELDS(F) \
    F(LETO, LONG)            \
    F(MESEC, BYTE)           \
    F(SIFRA, LONG)           \
    F(PRIIMEK, STRING(30))   \
    F(PLACA, DECIMAL(11, 2)) \
    F(KOLICNIK, DECIMAL(11, 7)) \
    F(ROJSTVO, DATE)         \
    F(OZNAKA, CSTRING(4))
#define TST_PERSON_KEYS(K)                              \
    K(KEY_LETOMESECSIFRA, UNIQUE, "LETO", "-MESEC", "SIFRA") \
    K(KEY_PRIIMEK, DUP, "PRIIMEK")                      \
    K(KEY_LETOMESECDELAVEC, DUP, "LETO", "MESEC", "SIFRA")
MZ_TABLE(TST_PERSON, TPE)
