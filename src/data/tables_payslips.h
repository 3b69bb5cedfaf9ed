#pragma once
// Pay slips, their items and contribution lines, run totals, contributions and loans.

#include "platform/store/record.h"

// A pay slip: one row per worker and pay run.
#define LISTA_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(ID, LONG)                                    /* worker */ \
    F(IME, STRING(60)) \
    F(STATUS, BYTE)                                /* 1 = marked for printing */ \
    F(BOD, DECIMAL(11,2)) \
    F(BOD_OBRACUN, DECIMAL(11,2)) \
    F(NETO, DECIMAL(11,2)) \
    F(REFUNDACIJA, DECIMAL(11,2)) \
    F(PRISPEVKINAPLACO, DECIMAL(11,2)) \
    F(PRISPEVKIIZPLACE, DECIMAL(11,2)) \
    F(PRISPEVKIIZPLACEREFUNDACIJA, DECIMAL(11,2)) \
    F(TOCKE, DECIMAL(7,2)) \
    F(OSEBNAOCEN, DECIMAL(5,2)) \
    F(NORMA, DECIMAL(5,2)) \
    F(OSTALIDODATKI, DECIMAL(11,2)) \
    F(ODBITKI, DECIMAL(11,2)) \
    F(NAKAZILO, DECIMAL(11,2)) \
    F(OSNOVADOHODNINA, DECIMAL(11,2)) \
    F(DOHODNINA, DECIMAL(11,2)) \
    F(DOHODNINA_BREZ_REFUNDACIJE, DECIMAL(11,2)) \
    F(PROCENTOLAJSAVE, DECIMAL(5,2)) \
    F(OSNOVADAVEKNAPLACE, DECIMAL(11,2)) \
    F(DAVEKNAPLACE, DECIMAL(11,2)) \
    F(RAZREDDAVKANAPLACE, BYTE) \
    F(SIFRANOSILEC, USHORT) \
    F(DATUMNAKAZILA, DATE) \
    F(ZNESEKOLAJSAVEOTROK, DECIMAL(11,2)) \
    F(STEVILOOTROK, BYTE) \
    F(DELOVNADOBAMESECEV, BYTE) \
    F(DELOVNADOBALET, BYTE) \
    F(URNAPOSTAVKA, DECIMAL(13,2)) \
    F(NEIZPLACANARAZLIKA, DECIMAL(11,2)) \
    F(NEIZPLACANARAZLIKAPRISPEVKI, DECIMAL(11,2)) \
    F(NEPLACANAODSOTNOST, DECIMAL(11,2)) \
    F(NEPLACANAODSOTNOSTPRISPEVKI, DECIMAL(11,2)) \
    F(DOPUST, BYTE) \
    F(DOPUSTPORABLJEN, BYTE) \
    F(DOPUSTNAVOLJO, BYTE) \
    F(SIFRABANKE, SHORT) \
    F(ZNESEKDODATNEOLAJSAVE, DECIMAL(11,2)) \
    F(REGRESPROCENTDAVKA, DECIMAL(5,2))            /* holiday allowance: its average tax rate */ \
    F(REGRESOSNOVAPLACE, DECIMAL(11,2))            /* holiday allowance: the last pay's tax base of its rate */ \
    F(REGRESDAVEKLESTVICA, DECIMAL(11,4))          /* holiday allowance: the scale's tax on its rate's base */
#define LISTA_KEYS(K) \
    K(KEY_LETOMESEC, UNIQUE, "LETO", "MESEC", "ID") \
    K(KEY_DELAVECLETOMESEC, UNIQUE, "ID", "LETO", "MESEC") \
    K(KEY_LETOMESECABC, DUP, "LETO", "MESEC", "IME") \
    K(KEY_LETOMESECBANKA, DUP, "LETO", "MESEC", "SIFRABANKE") \
    K(KEY_LETOMESECBOD, DUP, "LETO", "MESEC", "BOD") \
    K(KEY_STATUSID, DUP, "STATUS", "ID") \
    K(KEY_DATUMNAKAZILA, DUP, "DATUMNAKAZILA")
MZ_TABLE_EXTERN(LISTA, LIS)

// One item (pay code) of a pay slip.
#define POSTAVKELISTA_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(ID, LONG)                         /* worker */ \
    F(KODA, STRING(3)) \
    F(KOLICINA, DECIMAL(7,2)) \
    F(BRUTO, DECIMAL(11,2)) \
    F(NETO, DECIMAL(11,2)) \
    F(PRISPEVKI, DECIMAL(11,2)) \
    F(DOHODNINA, DECIMAL(11,2)) \
    F(PARTIJAKREDITA, STRING(20)) \
    F(IDKREDITORJA, SHORT) \
    F(SIFRANOSILEC, USHORT) \
    F(PREOSTALIHOBROKOVKREDITA, SHORT)
#define POSTAVKELISTA_KEYS(K) \
    K(KEY_LETOMESEC, DUP, "LETO", "MESEC", "ID") \
    K(KEY_LETOMESECDELAVECKODA, DUP, "LETO", "MESEC", "ID", "KODA") \
    K(KEY_LETO_ID_KODA, DUP, "LETO", "ID", "KODA") \
    K(KEY_KODA, DUP, "KODA") \
    K(KEY_LETOMESECKREDITOR, DUP, "LETO", "MESEC", "IDKREDITORJA")
MZ_TABLE_EXTERN(POSTAVKELISTA, PLI)

// Social-security contributions: rate, side and payment data.
#define PRISPEVKI_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(40)) \
    F(TIP, STRING(1))               /* "1" on top of the pay, "2" withheld from it */ \
    F(PROCENT, DECIMAL(7,3)) \
    F(VRSTAPOSLA, STRING(5)) \
    F(TRANSRACUN, STRING(34)) \
    F(MODULSKLICA, STRING(2)) \
    F(SKLIC, STRING(22)) \
    F(NAMEN, STRING(44)) \
    F(NEIZPLACANARAZLIKA, BYTE) \
    F(NEPLACANAODSOTNOST, BYTE) \
    F(SKUPINA, BYTE)                /* group on the sole-proprietor summary */ \
    F(LOCENNALOG, BYTE)             /* 1 = an order of its own */ \
    F(PREJEMNIKNAZIV, STRING(33)) \
    F(PREJEMNIKULICA, STRING(33)) \
    F(PREJEMNIKKRAJ, STRING(33)) \
    F(KODANAMENA, STRING(5)) \
    F(KATEGORIJANAMENA, STRING(4)) \
    F(UPNNAMEN, STRING(63)) \
    F(UPNMODEL, STRING(2)) \
    F(UPNSKLIC, STRING(30)) \
    F(UPNSKLIC2, STRING(30))
#define PRISPEVKI_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA") \
    K(KEY_NAZIV, DUP, "NAZIV")
MZ_TABLE_EXTERN(PRISPEVKI, PRI)

// One contribution line of a pay slip.
#define POSTAVKELISTAPRISPEVKI_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(ID, LONG)               /* worker */ \
    F(SIFRA, SHORT) \
    F(PROCENT, DECIMAL(7,3)) \
    F(ZNESEK, DECIMAL(11,2)) \
    F(TIP, STRING(1))
#define POSTAVKELISTAPRISPEVKI_KEYS(K) \
    K(KEY_LETOMESEC, UNIQUE, "LETO", "MESEC", "ID", "SIFRA") \
    K(KEY_SIFRALETOMESEC, DUP, "SIFRA", "LETO", "MESEC")
MZ_TABLE_EXTERN(POSTAVKELISTAPRISPEVKI, PLP)

// One REK-1 contribution line of a pay run.
#define POSTAVKEREK_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(TIP, STRING(1))                /* side, as PRI:TIP */ \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(40)) \
    F(PROCENT, DECIMAL(7,3)) \
    F(TRANSRACUN, STRING(34))        /* the whole account (an IBAN with its blanks) */ \
    F(ZNESEKOBRAC, DECIMAL(13,2)) \
    F(ZNESEKPLACILO, DECIMAL(13,2))
#define POSTAVKEREK_KEYS(K) \
    K(KEY_LETOMESECTIPID, UNIQUE, "LETO", "MESEC", "TIP", "SIFRA")
MZ_TABLE_EXTERN(POSTAVKEREK, POR)

// Contribution lines of the sole-proprietor summary of a pay run.
#define SPPRISPEVKIREK_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(SKUPINA, BYTE) \
    F(NAZIV, STRING(40)) \
    F(PROCENT, DECIMAL(7,3)) \
    F(ZNESEK, DECIMAL(13,2))
#define SPPRISPEVKIREK_KEYS(K) \
    K(KEY_LETOMESECSKUPINA, DUP, "LETO", "MESEC", "SKUPINA")
MZ_TABLE_EXTERN(SPPRISPEVKIREK, SPP)

// Run totals per pay code and recipient.
#define PLACAZBIR_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(KODA, STRING(3)) \
    F(NAZIV, STRING(50)) \
    F(SIFRA, LONG)                  /* recipient code, or the bracket for "197" */ \
    F(OSNOVA, DECIMAL(11,2)) \
    F(ZNESEK, DECIMAL(11,2)) \
    F(KOLICINA, DECIMAL(11,2)) \
    F(ZACETNAPLACA, DECIMAL(11,2)) \
    F(KONCNAPLACA, DECIMAL(11,2)) \
    F(STOPNJA, DECIMAL(5,2))
#define PLACAZBIR_KEYS(K) \
    K(KEY_LETOMESECKODASIFRA, UNIQUE, "LETO", "MESEC", "KODA", "SIFRA")
MZ_TABLE_EXTERN(PLACAZBIR, PLZ)

// A worker's loan repaid by instalments from the pay.
#define KREDIT_FIELDS(F) \
    F(DELAVEC, LONG)                     /* worker */ \
    F(IDKREDITORJA, SHORT) \
    F(PARTIJAKREDITA, STRING(20)) \
    F(STEVILOPLACANIH, SHORT) \
    F(ZNESEKPLACANIH, DECIMAL(11,2)) \
    F(STEVILO2, SHORT) \
    F(ZNESEK2, DECIMAL(11,2)) \
    F(STEVILOOBROKOV1, SHORT) \
    F(STEVILOOBROKOV2, SHORT) \
    F(STEVILOOBROKOV3, SHORT) \
    F(STEVILOOBROKOV4, SHORT) \
    F(OBROK1, DECIMAL(11,2)) \
    F(OBROK2, DECIMAL(11,2)) \
    F(OBROK3, DECIMAL(11,2)) \
    F(OBROK4, DECIMAL(11,2)) \
    F(STOPNJEVANO, BYTE) \
    F(STEVILOOBROKOV, LONG) \
    F(ZNESEKKREDITA, DECIMAL(9,2)) \
    F(STEVILOPREJPLACANIH, LONG) \
    F(ZNESEKPREJPLACANIH, DECIMAL(9,2)) \
    F(STEVILOPREOSTALIH, LONG) \
    F(ZNESEKPREOSTALIH, DECIMAL(9,2))
#define KREDIT_KEYS(K) \
    K(KEY_DELAVEC, DUP, "DELAVEC")
MZ_TABLE_EXTERN(KREDIT, KRD)

// What one pay-slip run advanced on one loan: the instalment it took, whether the
// graduated loan's stages moved up, and its remaining count and amount before and
// after. A new run of the month and the deletion of the month's run undo these
// advances, so a month never takes a loan's instalment twice. KREDIT is the loan's row.
#define KREDITPREMIK_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(KREDIT, LONG)                      /* the loan's row in KREDIT */ \
    F(DELAVEC, LONG) \
    F(IDKREDITORJA, SHORT) \
    F(PARTIJAKREDITA, STRING(20)) \
    F(OBROK, DECIMAL(11,2))              /* the instalment taken */ \
    F(STOPNJEVANO, BYTE) \
    F(PREMIKSTOPENJ, BYTE)               /* 1 = the stages moved up by one */ \
    F(STEVILOPREOSTALIH, LONG)           /* before the run */ \
    F(ZNESEKPREOSTALIH, DECIMAL(9,2)) \
    F(STEVILOPREOSTALIHPO, LONG)         /* as the run left them */ \
    F(ZNESEKPREOSTALIHPO, DECIMAL(9,2))
#define KREDITPREMIK_KEYS(K) \
    K(KEY_LETOMESECKREDIT, UNIQUE, "LETO", "MESEC", "KREDIT")
MZ_TABLE_EXTERN(KREDITPREMIK, KRP)

// A scratch tag table, created empty by the pay-slip list.
#define TAGDATOTEKA_FIELDS(F) \
    F(ID, LONG)
#define TAGDATOTEKA_KEYS(K)
MZ_TABLE_EXTERN(TAGDATOTEKA, TAG)
