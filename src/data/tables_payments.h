#pragma once
// Payment orders and their recipients.

#include "platform/store/record.h"

// Payment orders, shared with the other programs of the suite.
#define NALOGI_FIELDS(F) \
    F(STEVILKA, LONG) \
    F(DATUMVNOSA, DATE) \
    F(DATUMPLACILA, DATE) \
    F(ZNESEK, DECIMAL(15,2)) \
    F(OPIS, STRING(50)) \
    F(UPORABNIK, STRING(20)) \
    F(PLACNIKNAZIV, STRING(70)) \
    F(PLACNIKULICA, STRING(70)) \
    F(PLACNIKKRAJ, STRING(70)) \
    F(PLACNIKDAVCNA, STRING(20)) \
    F(PLACNIKRACUN, STRING(35)) \
    F(PLACNIKSKLICDRZAVA, STRING(3)) \
    F(PLACNIKMODEL, STRING(2)) \
    F(PLACNIKSKLIC, STRING(36)) \
    F(KODANAMENA, STRING(5)) \
    F(NAMEN, STRING(63)) \
    F(PREJEMNIKNAZIV, STRING(70)) \
    F(PREJEMNIKULICA, STRING(70)) \
    F(PREJEMNIKKRAJ, STRING(70)) \
    F(PREJEMNIKRACUN, STRING(35)) \
    F(PREJEMNIKSKLICDRZAVA, STRING(3)) \
    F(PREJEMNIKMODEL, STRING(2)) \
    F(PREJEMNIKSKLIC, STRING(36)) \
    F(PREJEMNIKBIC, STRING(11)) \
    F(ROKPLACILA, DATE) \
    F(KOMENTAR, STRING(200)) \
    F(KATEGORIJANAMENA, STRING(4)) \
    F(VRSTANALOGA, STRING(5)) \
    F(IZVOR, BYTE)                  /* what the order pays: 1 a month's pay, 2 a REK-2, 3 a management REK-1 */ \
    F(IZVORLETO, LONG)              /* the month paid (IZVOR 1) */ \
    F(IZVORMESEC, LONG) \
    F(IZVORID, LONG)                /* the return's number (IZVOR 2 and 3) */ \
    F(DATUMTISKA, DATE)             /* the day the order was last printed on the UPN form; blank until then */
// Two users preparing orders at once must never store one number twice.
#define NALOGI_KEYS(K) \
    K(KSTEVILKA, UNIQUE, "STEVILKA") \
    K(KDATUMPLACILA, DUP, "DATUMPLACILA", "STEVILKA") \
    K(KEY_IZVOR, DUP, "IZVOR", "IZVORLETO", "IZVORMESEC", "IZVORID")
MZ_TABLE_EXTERN(NALOGI, NAL)

// Banks.
#define BANKA_FIELDS(F) \
    F(SIFRA, LONG) \
    F(NAZIV, STRING(50)) \
    F(NASLOV, STRING(50)) \
    F(POSTA, STRING(50)) \
    F(RACUN, STRING(30)) \
    F(SKLICSEZNAM1, STRING(2)) \
    F(SKLICSEZNAM2, STRING(30))
#define BANKA_KEYS(K) \
    K(KSIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(BANKA, BAN)

// Creditors of the workers' loans.
#define KREDITORJI_FIELDS(F) \
    F(ID, SHORT) \
    F(NAZIV, STRING(40)) \
    F(TRANSRACUN, STRING(35)) \
    F(MODELSKLICA, STRING(2)) \
    F(SKLIC, STRING(22)) \
    F(KODANAMENA, STRING(5)) \
    F(KATEGORIJANAMENA, STRING(4)) \
    F(ULICA, STRING(40)) \
    F(KRAJ, STRING(40)) \
    F(SAMOPRISPEVEK, BYTE)
#define KREDITORJI_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID")
MZ_TABLE_EXTERN(KREDITORJI, KRE)

// Unions.
#define SINDIKAT_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50)) \
    F(PROCENT, DECIMAL(5,2))
#define SINDIKAT_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(SINDIKAT, SIN)

// Municipalities and their self-contribution.
#define OBCINA_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50)) \
    F(PROCENT, DECIMAL(5,3)) \
    F(VELJAOD, DATE) \
    F(VELJADO, DATE) \
    F(PREJEMNIK, STRING(33)) \
    F(ULICA, STRING(33)) \
    F(KRAJ, STRING(33)) \
    F(TRANSRACUN, STRING(35)) \
    F(MODELSKLICA, STRING(2)) \
    F(SKLIC, STRING(22)) \
    F(KODANAMENA, STRING(5))
#define OBCINA_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(OBCINA, OBC)

// Local communities and their self-contribution.
#define KRAJEVNESKUPNOSTI_FIELDS(F) \
    F(ID, LONG) \
    F(NAZIV, STRING(50)) \
    F(ULICA, STRING(33)) \
    F(KRAJ, STRING(33)) \
    F(PROCENT, DECIMAL(5,3)) \
    F(VELJAOD, DATE) \
    F(VELJADO, DATE) \
    F(TRANSRACUN, STRING(35)) \
    F(MODELSKLICA, STRING(2)) \
    F(SKLIC, STRING(22)) \
    F(KODANAMENA, STRING(5))
#define KRAJEVNESKUPNOSTI_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "ID")
MZ_TABLE_EXTERN(KRAJEVNESKUPNOSTI, KRS)

// Post offices.
#define POSTA_FIELDS(F) \
    F(SIFRA, STRING(8)) \
    F(NAZIV, STRING(50))
#define POSTA_KEYS(K) \
    K(KSIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(POSTA, POS)

// Payee data of each levy paid to the state.
#define VIRMANINASTAVITEV_FIELDS(F) \
    F(ID, LONG)                     /* levy */ \
    F(PREJEMNIK, STRING(33)) \
    F(TRANSRACUN, STRING(35)) \
    F(PREJEMNIKULICA, STRING(33)) \
    F(MODELSKLICA, STRING(2)) \
    F(SKLIC, STRING(22)) \
    F(PREJEMNIKKRAJ, STRING(33)) \
    F(LOCENNALOG, BYTE) \
    F(NAZIV, STRING(33)) \
    F(ULICA, STRING(33)) \
    F(KRAJ, STRING(33)) \
    F(KODANAMENA, STRING(5)) \
    F(KATEGORIJANAMENA, STRING(4)) \
    F(NAMEN, STRING(63)) \
    F(UPNMODEL, STRING(2)) \
    F(UPNSKLIC, STRING(30)) \
    F(UPNSKLIC2, STRING(30))
#define VIRMANINASTAVITEV_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID")
MZ_TABLE_EXTERN(VIRMANINASTAVITEV, VIRN)

// Payment-order templates of the code-list library (opened, not used).
#define VIRMANI_FIELDS(F) \
    F(ID, LONG)
#define VIRMANI_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID")
MZ_TABLE_EXTERN(VIRMANI, VIR)
