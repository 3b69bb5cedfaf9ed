#pragma once
// The code lists that only the code-list windows keep: each holds a code and its name.
// The payment-purpose lists hold the ISO 20022 codes that the payment orders carry.

#include "platform/store/record.h"

#include <QList>

// Business partners.
#define PARTNER_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(50))
#define PARTNER_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA") \
    K(KEY_NAZIV, DUP, "NAZIV")
MZ_TABLE(PARTNER, PAR)

// Payment purposes (texts).
#define NAMEN_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(63))
#define NAMEN_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(NAMEN, NAM)

// Kinds of business of the transfers (transfer codes).
#define IZDATKI_FIELDS(F) \
    F(SIFRA, STRING(5)) \
    F(NAZIV, STRING(50))
#define IZDATKI_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(IZDATKI, IZD)

// Purpose codes of the payment orders (ISO 20022).
#define KODANAMENA_FIELDS(F) \
    F(KODA, STRING(4)) \
    F(NAZIV, STRING(60))
#define KODANAMENA_KEYS(K) \
    K(KEY_KODA, UNIQUE, "KODA")
MZ_TABLE(KODANAMENA, KNA)

// Purpose categories of the payment orders (ISO 20022).
#define KATEGORIJANAMENA_FIELDS(F) \
    F(KODA, STRING(4)) \
    F(NAZIV, STRING(60))
#define KATEGORIJANAMENA_KEYS(K) \
    K(KEY_KODA, UNIQUE, "KODA")
MZ_TABLE(KATEGORIJANAMENA, KAN)

// Groups of pay codes.
#define SKUPINEKOD_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50))
#define SKUPINEKOD_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(SKUPINEKOD, SKK)

// Reasons of absence from work.
#define ZADRZANOST_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50))
#define ZADRZANOST_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(ZADRZANOST, ZAD)

// Users of the suite's programs as a code list (signing in is the sign-in kit's).
#define UPORABNIK_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50))
#define UPORABNIK_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(UPORABNIK, UPB)

// The income-tax list.
#define DOHODNINASEZNAM_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(50))
#define DOHODNINASEZNAM_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(DOHODNINASEZNAM, DOS)

// Contributions of sole proprietors.
#define ZAVEZANCIPLACA_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(50))
#define ZAVEZANCIPLACA_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE(ZAVEZANCIPLACA, ZAV)

namespace codelists {

// The tables above, for the list the database is opened with.
inline QList<const mz::TableDef *> ownTables()
{
    return {&PARTNER::table(),    &NAMEN::table(),      &IZDATKI::table(),
            &KODANAMENA::table(), &KATEGORIJANAMENA::table(), &SKUPINEKOD::table(),
            &ZADRZANOST::table(), &UPORABNIK::table(),  &DOHODNINASEZNAM::table(),
            &ZAVEZANCIPLACA::table()};
}

} // namespace codelists
