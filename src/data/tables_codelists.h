#pragma once
// Cost accounting code lists and the chart of accounts.

#include "platform/store/record.h"

// Cost carriers.
#define STROSKOVNINOSILEC_FIELDS(F) \
    F(SIFRANOSILEC, USHORT) \
    F(NAZIV, STRING(30))
#define STROSKOVNINOSILEC_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRANOSILEC")
MZ_TABLE(STROSKOVNINOSILEC, STN)

// Cost places.
#define STROSKOVNOMESTO_FIELDS(F) \
    F(SIFRAMESTA, SHORT) \
    F(NAZIV, STRING(30))
#define STROSKOVNOMESTO_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRAMESTA")
MZ_TABLE(STROSKOVNOMESTO, STM)

// The chart of accounts.
#define KONTNIPLAN_FIELDS(F) \
    F(KONTO, STRING(10)) \
    F(NAZIV, STRING(50))
#define KONTNIPLAN_KEYS(K) \
    K(KEY_KONTO, UNIQUE, "KONTO")
MZ_TABLE(KONTNIPLAN, KOP)
