#pragma once
// Ledger posting of the pay and the general ledger's vouchers.

#include "platform/store/record.h"

// A ledger posting line of the pay.
#define PLACAKNJIZENJE_FIELDS(F) \
    F(TIP, BYTE)              /* 1 regular pay, 2 holiday allowance, 3 supplementary */ \
    F(KODA, STRING(3)) \
    F(OPIS, STRING(50)) \
    F(KONTO, STRING(10)) \
    F(DEBET_KREDIT, BYTE)     /* 1 debit, 2 credit */ \
    F(DEBET, DECIMAL(13,2)) \
    F(KREDIT, DECIMAL(13,2)) \
    F(SM, BYTE)               /* 1 = split by cost place */
#define PLACAKNJIZENJE_KEYS(K) \
    K(KEY_TIP, DUP, "TIP") \
    K(KEY_TIP_KODA, DUP, "TIP", "KODA")
MZ_TABLE_EXTERN(PLACAKNJIZENJE, PLAK)

// The part of a posting line that falls on one cost place.
#define PLACAKNJIZENJESM_FIELDS(F) \
    F(TIP, BYTE) \
    F(KODA, STRING(3)) \
    F(SIFRAMESTA, SHORT) \
    F(ZNESEK, DECIMAL(13,2))
#define PLACAKNJIZENJESM_KEYS(K) \
    K(KEY_TIP_KODA, UNIQUE, "TIP", "KODA", "SIFRAMESTA")
MZ_TABLE_EXTERN(PLACAKNJIZENJESM, PLASM)

// A voucher header of the general ledger.
#define TEMELNICA_FIELDS(F) \
    F(TEMELNICA_, LONG)             /* voucher number (column TEMELNICA) */ \
    F(DATUMKNJIZENJA, DATE) \
    F(MESEC, BYTE) \
    F(SIFRASIMBOL, STRING(5)) \
    F(STEVILKADOKUMENTA, LONG) \
    F(OPISTEMELNICE, STRING(20)) \
    F(OZNAKADOKUMENTA, STRING(25)) \
    F(DEBET, DECIMAL(13,2)) \
    F(KREDIT, DECIMAL(13,2)) \
    F(DATUMVPISA, DATE) \
    F(DATUMVPISA2, DATE) \
    F(DATUMKNJIZENJA2, DATE) \
    F(DATUMPREJEMA, DATE)
#define TEMELNICA_KEYS(K) \
    K(KEY_TEMELNICA, UNIQUE, "TEMELNICA")
MZ_TABLE_EXTERN(TEMELNICA, TEM)

// A voucher line of the general ledger.
#define TEMELNICAPOSTAVKA_FIELDS(F) \
    F(ID, LONG) \
    F(TEMELNICA, LONG)               /* voucher number */ \
    F(DATUMKNJIZENJA, DATE) \
    F(KONTO, STRING(10)) \
    F(DEBET, DECIMAL(13,2)) \
    F(KREDIT, DECIMAL(13,2)) \
    F(OZNAKADOKUMENTA, STRING(25)) \
    F(DATUMDOKUMENTA, DATE) \
    F(DATUMPREJEMA, DATE) \
    F(MESEC, BYTE) \
    F(DATUMDOKUMENTA2, DATE) \
    F(OZNAKADOKUMENTA2, STRING(25)) \
    F(OZNAKADOKUMENTA3, STRING(20)) \
    F(OPISTEMELNICE, STRING(20)) \
    F(SIFRASIMBOL, STRING(5)) \
    F(SIFRAMESTA, SHORT) \
    F(DATUMVPISA, DATE) \
    F(DATUMVPISA2, DATE)
#define TEMELNICAPOSTAVKA_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID")
MZ_TABLE_EXTERN(TEMELNICAPOSTAVKA, TEP)

// Each preparation of the posting amounts: which pay run and posting type the posting
// lines now hold, who prepared them and when. The highest ID is the last one.
#define PLACAKNJIZENJEPRIPRAVA_FIELDS(F) \
    F(ID, LONG) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(TIP, BYTE) \
    F(UPORABNIK, STRING(20)) \
    F(DATUM, DATE) \
    F(CAS, LONG)                   /* seconds after midnight */
#define PLACAKNJIZENJEPRIPRAVA_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID")
MZ_TABLE_EXTERN(PLACAKNJIZENJEPRIPRAVA, PLAKPR)

// Each journal voucher written from a preparation.
#define PLACAKNJIZENJEPRENOS_FIELDS(F) \
    F(ID, LONG) \
    F(PRIPRAVA, LONG)              /* PLAKPR:ID of the preparation transferred */ \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(TIP, BYTE) \
    F(TEMELNICA, LONG)             /* the voucher's number */ \
    F(UPORABNIK, STRING(20)) \
    F(DATUM, DATE) \
    F(CAS, LONG)                   /* seconds after midnight */
#define PLACAKNJIZENJEPRENOS_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID") \
    K(KEY_PRIPRAVA, DUP, "PRIPRAVA", "ID")
MZ_TABLE_EXTERN(PLACAKNJIZENJEPRENOS, PLAKPN)

// Work table of the pay by cost carrier and cost place, kept apart by run id.
#define TEMP_FIELDS(F) \
    F(ID, LONG)                    /* id of the window run that owns the row */ \
    F(SIFRAMESTA, SHORT) \
    F(BOD, DECIMAL(13,2)) \
    F(NETO, DECIMAL(13,2)) \
    F(PRISPEVKIIZ, DECIMAL(13,2)) \
    F(PRISPEVKINA, DECIMAL(13,2)) \
    F(SIFRANOSILEC, USHORT)
#define TEMP_KEYS(K) \
    K(KEY_ID_STROSKOVNINOSILEC, DUP, "ID", "SIFRANOSILEC") \
    K(KEY_ID_STROSKOVNOMESTO, DUP, "ID", "SIFRAMESTA") \
    K(KEY_ID_KONTO, DUP, "ID")
MZ_TABLE_EXTERN(TEMP, TEMP)
