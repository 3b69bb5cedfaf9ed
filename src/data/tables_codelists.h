#pragma once
// The code lists: cost accounting and the chart of accounts, and the lists that only
// the code-list windows keep, each a code and its name (the payment-purpose lists hold
// the ISO 20022 codes that the payment orders carry).

#include "platform/store/record.h"

// Cost carriers.
#define STROSKOVNINOSILEC_FIELDS(F) \
    F(SIFRANOSILEC, USHORT) \
    F(NAZIV, STRING(30))
#define STROSKOVNINOSILEC_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRANOSILEC")
MZ_TABLE_EXTERN(STROSKOVNINOSILEC, STN)

// Cost places.
#define STROSKOVNOMESTO_FIELDS(F) \
    F(SIFRAMESTA, SHORT) \
    F(NAZIV, STRING(30))
#define STROSKOVNOMESTO_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRAMESTA")
MZ_TABLE_EXTERN(STROSKOVNOMESTO, STM)

// The chart of accounts.
#define KONTNIPLAN_FIELDS(F) \
    F(KONTO, STRING(10)) \
    F(NAZIV, STRING(50))
#define KONTNIPLAN_KEYS(K) \
    K(KEY_KONTO, UNIQUE, "KONTO")
MZ_TABLE_EXTERN(KONTNIPLAN, KOP)

// Business partners.
#define PARTNER_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(50))
#define PARTNER_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA") \
    K(KEY_NAZIV, DUP, "NAZIV")
MZ_TABLE_EXTERN(PARTNER, PAR)

// Payment purposes (texts).
#define NAMEN_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(63))
#define NAMEN_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(NAMEN, NAM)

// Kinds of business of the transfers (transfer codes).
#define IZDATKI_FIELDS(F) \
    F(SIFRA, STRING(5)) \
    F(NAZIV, STRING(50))
#define IZDATKI_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(IZDATKI, IZD)

// Purpose codes of the payment orders (ISO 20022).
#define KODANAMENA_FIELDS(F) \
    F(KODA, STRING(4)) \
    F(NAZIV, STRING(60))
#define KODANAMENA_KEYS(K) \
    K(KEY_KODA, UNIQUE, "KODA")
MZ_TABLE_EXTERN(KODANAMENA, KNA)

// Purpose categories of the payment orders (ISO 20022).
#define KATEGORIJANAMENA_FIELDS(F) \
    F(KODA, STRING(4)) \
    F(NAZIV, STRING(60))
#define KATEGORIJANAMENA_KEYS(K) \
    K(KEY_KODA, UNIQUE, "KODA")
MZ_TABLE_EXTERN(KATEGORIJANAMENA, KAN)

// Groups of pay codes.
#define SKUPINEKOD_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50))
#define SKUPINEKOD_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(SKUPINEKOD, SKK)

// Reasons of absence from work.
#define ZADRZANOST_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50))
#define ZADRZANOST_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(ZADRZANOST, ZAD)

// Users of the suite's programs as a code list (signing in is the sign-in kit's).
#define UPORABNIK_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50))
#define UPORABNIK_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(UPORABNIK, UPB)

// The income-tax list.
#define DOHODNINASEZNAM_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(50))
#define DOHODNINASEZNAM_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(DOHODNINASEZNAM, DOS)

// Contributions of sole proprietors.
#define ZAVEZANCIPLACA_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(50))
#define ZAVEZANCIPLACA_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(ZAVEZANCIPLACA, ZAV)
