/*
 * Declares the stored side of a pay calculation as column and key lists, from which a macro makes
 * one table type each. PLACA keeps a header for every run, while OBRACUN has no year or month
 * column and so holds a single month at a time, one row per worker. OBRACUNSTANJE is what ties
 * that sheet to its month, and OBRACUNSHRANJENO keeps amounts cleared from it, by worker and pay
 * code, until they are put back. The rate tables are keyed by valid-from date or years of service,
 * and their keys allow duplicates, so uniqueness there is not enforced by the table.
 */
#pragma once
// The pay run, the month's calculation sheet, pay codes and the rate tables.

#include "platform/store/record.h"

// The pay-run header: one row per run (year and month number).
#define PLACA_FIELDS(F) \
    F(LETO, LONG) \
    F(MESEC, BYTE)                           /* 1-12 regular, above 12 further runs, 51 up management runs */ \
    F(LETOOBRACUN, LONG) \
    F(MESECOBRACUN, BYTE) \
    F(TIP, BYTE)                             /* kind of run, 5 = management pay */ \
    F(VRSTAIZPLACILA, STRING(1)) \
    F(STEVILOUR, BYTE) \
    F(UREPRAZNIKI, BYTE) \
    F(UREDELO, BYTE) \
    F(STEVILODNI, BYTE) \
    F(DNIPRAZNIKI, BYTE) \
    F(DNIDELO, BYTE) \
    F(POVPRECNIBOD, DECIMAL(11,2)) \
    F(IZHODISCNAPLACA, DECIMAL(11,2)) \
    F(MINIMALNAPLACA, DECIMAL(11,2)) \
    F(SPLOSNAOLAJSAVA, DECIMAL(5,2)) \
    F(SPLOSNAOLAJSAVAZNESEK, DECIMAL(9,2)) \
    F(PROCENTPRISPEVKOVIZBOD, DECIMAL(7,3)) \
    F(STEVILOIZPLACIL, LONG) \
    F(STEVILOINVALIDOV, LONG) \
    F(KVOTAINVALIDOV, LONG) \
    F(DELEZKVOTEINVALIDI, DECIMAL(7,2)) \
    F(KVOTAOBRACUN, LONG) \
    F(ZNESEKKVOTEINVALIDI, DECIMAL(11,2)) \
    F(REK1_3, STRING(50)) \
    F(REK1_4, BYTE) \
    F(REK1_5, LONG)                          /* payout date, day number */ \
    F(REK1_8, SHORT) \
    F(REK1_9, DECIMAL(13,2)) \
    F(REK1_10, DECIMAL(13,2)) \
    F(REK1_11B, DECIMAL(13,2)) \
    F(REK1_11C, DECIMAL(13,2)) \
    F(REK1_11D, DECIMAL(13,2)) \
    F(REK1_12, DECIMAL(13,2)) \
    F(REK1_13, DECIMAL(13,2)) \
    F(REK1_14, DECIMAL(13,2)) \
    F(REK1_15, DECIMAL(13,2)) \
    F(REK1_16, DECIMAL(13,2)) \
    F(REK1_17, DECIMAL(13,2)) \
    F(REK1_17A, DECIMAL(13,2)) \
    F(REK1_17B, DECIMAL(13,2)) \
    F(REK1_17C, DECIMAL(13,2)) \
    F(REK1_17D, DECIMAL(13,2)) \
    F(REK1_17E, DECIMAL(13,2)) \
    F(REK1_18, DECIMAL(13,2)) \
    F(REK1_19, DECIMAL(13,2)) \
    F(REK1_19C, DECIMAL(13,2)) \
    F(REK1_19D, DECIMAL(13,2)) \
    F(REK1_20, DECIMAL(13,2)) \
    F(REK1_43Z, DECIMAL(13,2)) \
    F(REK1_44Z, DECIMAL(13,2)) \
    F(REK1_43S, SHORT) \
    F(REK1_44S, SHORT) \
    F(AOP01, DECIMAL(13,2)) \
    F(AOP02, DECIMAL(13,2)) \
    F(AOP03, DECIMAL(13,2)) \
    F(AOP04, DECIMAL(13,2)) \
    F(AOP05, DECIMAL(13,2)) \
    F(AOP06, DECIMAL(13,2)) \
    F(AOP07, DECIMAL(13,2)) \
    F(AOP08, DECIMAL(13,2)) \
    F(AOP09, DECIMAL(13,2)) \
    F(AOP10, DECIMAL(13,2)) \
    F(AOP11, DECIMAL(13,2)) \
    F(OBR_PL1, DECIMAL(13,2)) \
    F(OBR_PL2, DECIMAL(13,2)) \
    F(OBR_PL3, DECIMAL(13,2)) \
    F(OBR_PL4, DECIMAL(13,2)) \
    F(LETOREGRES, LONG) \
    F(MESECREGRESA, BYTE) \
    F(LETOPLACE, LONG) \
    F(MESECPLACE, BYTE) \
    F(PROCENTDOHODNINE, DECIMAL(7,2)) \
    F(PROCENTREGRESA, DECIMAL(7,2)) \
    F(REGRESBREZ, DECIMAL(11,2)) \
    F(ZNESEKREGRESA, DECIMAL(9,2)) \
    F(REK1_001, STRING(50)) \
    F(REK1_002, STRING(50)) \
    F(REK1_003, STRING(20)) \
    F(REK1_004, STRING(2)) \
    F(REK1_005, STRING(50)) \
    F(REK1_006, STRING(50)) \
    F(REK1_007, STRING(20)) \
    F(REK1_010, STRING(50)) \
    F(REK1_011, STRING(50)) \
    F(REK1_011A, BYTE) \
    F(REK1_012, DATE) \
    F(REK1_013, LONG) \
    F(REK1_013A, LONG) \
    F(REK1_014, LONG) \
    F(REK1_015, DECIMAL(11,2)) \
    F(REK1_101, DECIMAL(13,2)) \
    F(REK1_102, DECIMAL(13,2)) \
    F(REK1_103, DECIMAL(13,2)) \
    F(REK1_104, DECIMAL(13,2)) \
    F(REK1_105, DECIMAL(13,2)) \
    F(REK1_106, DECIMAL(13,2)) \
    F(REK1_107, DECIMAL(13,2)) \
    F(REK1_108, DECIMAL(13,2)) \
    F(REK1_109, DECIMAL(13,2)) \
    F(REK1_110, DECIMAL(13,2)) \
    F(REK1_111, DECIMAL(13,2)) \
    F(REK1_112, DECIMAL(13,2)) \
    F(REK1_113, DECIMAL(13,2)) \
    F(REK1_114, DECIMAL(13,2)) \
    F(REK1_115, DECIMAL(13,2)) \
    F(REK1_116, DECIMAL(13,2)) \
    F(REK1_117, DECIMAL(13,2)) \
    F(REK1_118, DECIMAL(13,2)) \
    F(REK1_119, DECIMAL(13,2)) \
    F(REK1_120, DECIMAL(13,2)) \
    F(REK1_121, DECIMAL(13,2)) \
    F(REK1_122, DECIMAL(13,2)) \
    F(REK1_123, DECIMAL(13,2)) \
    F(REK1_124, DECIMAL(13,2)) \
    F(REK1_201, DECIMAL(13,2)) \
    F(REK1_202, DECIMAL(13,2)) \
    F(REK1_203, DECIMAL(13,2)) \
    F(REK1_204, DECIMAL(13,2)) \
    F(REK1_301, DECIMAL(13,2)) \
    F(REK1_302, DECIMAL(13,2)) \
    F(REK1_303, DECIMAL(13,2)) \
    F(REK1_304, DECIMAL(13,2)) \
    F(REK1_305, DECIMAL(13,2)) \
    F(REK1_306, DECIMAL(13,2)) \
    F(REK1_307, DECIMAL(13,2)) \
    F(REK1_308, DECIMAL(13,2)) \
    F(REK1_401, DECIMAL(13,2)) \
    F(REK1_402, DECIMAL(13,2)) \
    F(REK1_403, DECIMAL(13,2)) \
    F(REK1_404, DECIMAL(13,2)) \
    F(REK1_405, DECIMAL(13,2)) \
    F(REK1_406, DECIMAL(13,2)) \
    F(REK1_406R, STRING(50)) \
    F(REK1_501, DECIMAL(13,2)) \
    F(REK1_502, DECIMAL(13,2)) \
    F(REK1_503, DECIMAL(13,2)) \
    F(REK1_504, DECIMAL(13,2)) \
    F(REK1_505, DECIMAL(13,2)) \
    F(REK1_506, DECIMAL(13,2)) \
    F(REK1_507, DECIMAL(13,2)) \
    F(REK1_601, DECIMAL(13,2)) \
    F(REK1_602, DECIMAL(13,2)) \
    F(REK1_603, DECIMAL(13,2)) \
    F(REK1_604, DECIMAL(13,2)) \
    F(REK1_605, DECIMAL(13,2)) \
    F(REK1_606, DECIMAL(13,2)) \
    F(REK1_607, DECIMAL(13,2)) \
    F(REK1_801, DECIMAL(13,2)) \
    F(REK1_802, DECIMAL(13,2)) \
    F(REK1_803, DECIMAL(13,2)) \
    F(REK1_801_STEVILO, LONG) \
    F(REK1_802_STEVILO, LONG) \
    F(REK1_803_STEVILO, LONG) \
    F(AOP001, DECIMAL(13,2)) \
    F(AOP002, DECIMAL(13,2)) \
    F(AOP003, DECIMAL(13,2)) \
    F(AOP004, DECIMAL(13,2)) \
    F(AOP005, DECIMAL(13,2)) \
    F(AOP006, DECIMAL(13,2)) \
    F(AOP007, DECIMAL(13,2)) \
    F(AOP008, DECIMAL(13,2)) \
    F(AOP009, DECIMAL(13,2)) \
    F(AOP010, DECIMAL(13,2)) \
    F(AOP011, DECIMAL(13,2)) \
    F(AOP012, DECIMAL(13,2)) \
    F(AOP013, DECIMAL(13,2)) \
    F(AOP014, DECIMAL(13,2)) \
    F(AOP015, DECIMAL(13,2)) \
    F(AOP016, DECIMAL(13,2)) \
    F(AOP017, DECIMAL(13,2)) \
    F(AOP018, DECIMAL(13,2)) \
    F(AOP019, DECIMAL(13,2)) \
    F(AOP020, DECIMAL(13,2)) \
    F(AOP021, DECIMAL(13,2)) \
    F(AOP022, DECIMAL(13,2)) \
    F(AOP023, DECIMAL(13,2)) \
    F(AOP024, DECIMAL(13,2)) \
    F(AOP025, DECIMAL(13,2)) \
    F(AOP026, DECIMAL(13,2)) \
    F(AOP027, DECIMAL(13,2)) \
    F(AOP028, DECIMAL(13,2)) \
    F(ID_REK, LONG)                          /* management REK-1 number */
// A run is identified by year and month number together, so a further run in the same year needs a
// number of its own: 2012/7 and 2012/13 can stand side by side, but a second 2012/7 breaks the
// unique key. Code that looks for a calendar month must therefore not treat MESEC as 1 to 12
// without checking. ID_REK has a duplicate key because several runs may carry the same value,
// including those with no return number; a lookup by it can find more than one row. Stored payment
// orders of the management kind refer to a return by this number.
#define PLACA_KEYS(K) \
    K(KEY_LETOMESEC, UNIQUE, "LETO", "-MESEC") \
    K(KEY_ID_REK1, DUP, "ID_REK")
// Makes the type PLACA from the two lists above, so both must be defined before this line. PLA is
// the table's short prefix, the one used in references such as PLA:ID_REK. The type's table() is
// what allTables() lists, so a column added to PLACA_FIELDS reaches the database through that list
// the next time it is opened.
MZ_TABLE_EXTERN(PLACA, PLA)

// The working sheet of the month being calculated: one row per active worker.
#define OBRACUN_FIELDS(F) \
    F(ID, LONG)                                    /* worker (DEL:ID) */ \
    F(IME, STRING(60)) \
    F(BOD, DECIMAL(11,2)) \
    F(BOD_OBRACUN, DECIMAL(11,2)) \
    F(NETO, DECIMAL(11,2)) \
    F(VNOSNETO, DECIMAL(11,2)) \
    F(REFUNDACIJA, DECIMAL(11,2)) \
    F(PRISPEVKINAPLACO, DECIMAL(11,2)) \
    F(PRISPEVKIIZPLACE, DECIMAL(11,2)) \
    F(PRISPEVKIIZPLACEREFUNDACIJA, DECIMAL(11,2)) \
    F(NEIZPLACANARAZLIKA, DECIMAL(11,2)) \
    F(NEIZPLACANARAZLIKAPRISPEVKI, DECIMAL(11,2)) \
    F(NEPLACANAODSOTNOST, DECIMAL(11,2)) \
    F(NEPLACANAODSOTNOSTPRISPEVKI, DECIMAL(11,2)) \
    F(ZNESEKOLAJSAVE, DECIMAL(11,2)) \
    F(PROCENTOLAJSAVE, DECIMAL(5,2)) \
    F(STEVILOOTROK, LONG) \
    F(ZNESEKOLAJSAVEOTROK, DECIMAL(11,2)) \
    F(DELOVNADOBALET, BYTE) \
    F(DELOVNADOBAMESECEV, BYTE) \
    F(NAKAZILO, DECIMAL(11,2)) \
    F(ODBITKI, DECIMAL(11,2)) \
    F(OSTALIDODATKI, DECIMAL(11,2)) \
    F(SIFRADAVKANAPLACE, BYTE) \
    F(OSNOVADAVEKNAPLACE, DECIMAL(11,2)) \
    F(DAVEKNAPLACE, DECIMAL(11,2)) \
    F(DOHODNINA, DECIMAL(11,2)) \
    F(DOHODNINA_BREZ_REFUNDACIJE, DECIMAL(11,2)) \
    F(KREDIT, DECIMAL(11,2)) \
    F(STALNOSTLETA, DECIMAL(5,2)) \
    F(STALNOSTPROCENT, DECIMAL(7,2)) \
    F(MINULODELOLETA, DECIMAL(5,2)) \
    F(MINULODELOPROCENT, DECIMAL(7,2)) \
    F(STEVILOPREVOZOVNADELO, BYTE) \
    F(STEVILOMALIC, BYTE) \
    F(STEVILODNEVNIC, BYTE) \
    F(STEVILOPOLDNEVNIC, BYTE) \
    F(STEVILOZNIZANIHDNEVNIC, BYTE) \
    F(STEVILOKILOMETROV, LONG) \
    F(OSEBNAOCEN, DECIMAL(5,2)) \
    F(NORMA, DECIMAL(5,2)) \
    F(TOCKENADOMESCANJE, DECIMAL(7,2)) \
    F(STEVILOUR, DECIMAL(7,2)) \
    F(URNAPOSTAVKA, DECIMAL(13,2)) \
    F(K000, DECIMAL(11,2)) \
    F(K000A, DECIMAL(11,2)) \
    F(K000B, DECIMAL(11,2)) \
    F(K000C, DECIMAL(11,2)) \
    F(K000CH, DECIMAL(11,2)) \
    F(K000D, DECIMAL(11,2)) \
    F(K000E, DECIMAL(11,2)) \
    F(K000F, DECIMAL(11,2)) \
    F(K000G, DECIMAL(11,2)) \
    F(K000H, DECIMAL(11,2)) \
    F(K001, DECIMAL(11,2)) \
    F(K001_URE, DECIMAL(5,1)) \
    F(K002, DECIMAL(11,2)) \
    F(K002_URE, DECIMAL(5,1)) \
    F(K003, DECIMAL(11,2)) \
    F(K003_URE, DECIMAL(5,1)) \
    F(K004, DECIMAL(11,2)) \
    F(K004_URE, DECIMAL(5,1)) \
    F(K006, DECIMAL(11,2)) \
    F(K006_URE, DECIMAL(5,1)) \
    F(K007, DECIMAL(11,2)) \
    F(K007_URE, DECIMAL(5,1)) \
    F(K008, DECIMAL(11,2)) \
    F(K008_URE, DECIMAL(5,1)) \
    F(K009, DECIMAL(11,2)) \
    F(K009_URE, DECIMAL(5,1)) \
    F(K010, DECIMAL(11,2)) \
    F(K010_URE, DECIMAL(5,1)) \
    F(K011, DECIMAL(11,2)) \
    F(K011_URE, DECIMAL(5,1)) \
    F(K012, DECIMAL(11,2)) \
    F(K012_URE, DECIMAL(5,1)) \
    F(K020, DECIMAL(11,2)) \
    F(K020_URE, DECIMAL(5,1)) \
    F(K021, DECIMAL(11,2)) \
    F(K025, DECIMAL(11,2)) \
    F(K026, DECIMAL(11,2)) \
    F(K028, DECIMAL(11,2)) \
    F(K030, DECIMAL(11,2)) \
    F(K031, DECIMAL(11,2)) \
    F(K033, DECIMAL(11,2)) \
    F(K035, DECIMAL(11,2)) \
    F(K040, DECIMAL(11,2)) \
    F(K040_URE, DECIMAL(5,1)) \
    F(K041, DECIMAL(11,2)) \
    F(K041_URE, DECIMAL(5,1)) \
    F(K042, DECIMAL(11,2)) \
    F(K042_URE, DECIMAL(5,1)) \
    F(K043, DECIMAL(11,2)) \
    F(K043_URE, DECIMAL(5,1)) \
    F(K044, DECIMAL(11,2)) \
    F(K045, DECIMAL(11,2)) \
    F(K047, DECIMAL(11,2)) \
    F(K047_NETO, DECIMAL(11,2)) \
    F(K046, DECIMAL(11,2)) \
    F(K051, DECIMAL(11,2)) \
    F(K052, DECIMAL(11,2)) \
    F(K053, DECIMAL(11,2)) \
    F(K054, DECIMAL(11,2)) \
    F(K055, DECIMAL(11,2)) \
    F(K060, DECIMAL(11,2)) \
    F(K060_URE, DECIMAL(5,1)) \
    F(K060_OSNOVA, DECIMAL(11,2)) \
    F(K061, DECIMAL(11,2)) \
    F(K061_URE, DECIMAL(5,1)) \
    F(K061_OSNOVA, DECIMAL(11,2)) \
    F(K062, DECIMAL(11,2)) \
    F(K062_URE, DECIMAL(5,1)) \
    F(K062_OSNOVA, DECIMAL(11,2)) \
    F(K063, DECIMAL(11,2)) \
    F(K063_URE, DECIMAL(5,1)) \
    F(K063_OSNOVA, DECIMAL(11,2)) \
    F(K064, DECIMAL(11,2)) \
    F(K064_URE, DECIMAL(5,1)) \
    F(K064_OSNOVA, DECIMAL(11,2)) \
    F(K065, DECIMAL(11,2)) \
    F(K065_URE, DECIMAL(5,1)) \
    F(K065_OSNOVA, DECIMAL(11,2)) \
    F(K066, DECIMAL(11,2)) \
    F(K066_URE, DECIMAL(5,1)) \
    F(K067, DECIMAL(11,2)) \
    F(K067_KOEFICIENT, DECIMAL(7,4)) \
    F(K069, DECIMAL(11,2)) \
    F(K070, DECIMAL(11,2)) \
    F(K071, DECIMAL(11,2)) \
    F(K072, DECIMAL(11,2)) \
    F(K073, DECIMAL(11,2)) \
    F(K074, DECIMAL(11,2)) \
    F(K075, DECIMAL(11,2)) \
    F(K076, DECIMAL(11,2)) \
    F(K080, DECIMAL(11,2)) \
    F(K081, DECIMAL(11,2)) \
    F(K082, DECIMAL(11,2)) \
    F(K083, DECIMAL(11,2)) \
    F(K084, DECIMAL(11,2)) \
    F(K085, DECIMAL(11,2)) \
    F(K086, DECIMAL(11,2)) \
    F(K091, DECIMAL(11,2)) \
    F(K190, DECIMAL(11,2)) \
    F(K191, DECIMAL(11,2)) \
    F(K192, DECIMAL(11,2)) \
    F(K195, DECIMAL(11,2)) \
    F(K196, DECIMAL(11,2)) \
    F(K197, DECIMAL(11,2)) \
    F(K198, DECIMAL(11,2)) \
    F(K199, DECIMAL(11,2)) \
    F(K200, DECIMAL(11,2)) \
    F(K301, DECIMAL(11,2)) \
    F(K401, DECIMAL(11,2)) \
    F(K402, DECIMAL(11,2)) \
    F(REGRESENABOD, DECIMAL(11,2)) \
    F(PLACAENABOD, DECIMAL(11,2)) \
    F(PLACAENAPRISPEVKI, DECIMAL(11,2)) \
    F(PLACAENADOHODNINA, DECIMAL(11,2)) \
    F(REGRESPROCENTDAVKA, DECIMAL(5,2)) \
    F(PREVOZNADELOKM, LONG) \
    F(ZNESEKDODATNEOLAJSAVE, DECIMAL(11,2)) \
    F(K070_VNOS, DECIMAL(11,2))   /* commuting amount entered by hand, kept apart from the result */ \
    F(K071_VNOS, DECIMAL(11,2))   /* meal amount per meal entered by hand, kept apart from the result */ \
    F(K026_VNOS, DECIMAL(11,2))   /* second part of the holiday allowance as entered, kept apart from the whole */ \
    F(REGRESOSNOVAPLACE, DECIMAL(11,2))     /* holiday allowance: the last pay's tax base its rate is worked from */ \
    F(REGRESDAVEKLESTVICA, DECIMAL(11,4))   /* holiday allowance: the scale's tax on its rate's base */
#define OBRACUN_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID") \
    K(KEY_IME, DUP, "IME")
MZ_TABLE_EXTERN(OBRACUN, OBR)

// The month the calculation sheet OBRACUN belongs to and how far it got (one row, ID 1):
// a pay-slip run refuses a month the sheet was not calculated for.
#define OBRACUNSTANJE_FIELDS(F) \
    F(ID, LONG) \
    F(LETO, LONG) \
    F(MESEC, BYTE) \
    F(STANJE, BYTE)              /* 1 prepared, 2 calculated */
#define OBRACUNSTANJE_KEYS(K) \
    K(KEY_ID, UNIQUE, "ID")
MZ_TABLE_EXTERN(OBRACUNSTANJE, OBRS)

// The amounts a further run's calculation cleared from the sheet's rows (a holiday
// allowance's row pays the allowance alone), one row per worker and pay code: what the
// clerk left standing there, put back by the next regular month's preparation.
#define OBRACUNSHRANJENO_FIELDS(F) \
    F(ID, LONG)                  /* worker (OBR:ID) */ \
    F(KODA, STRING(3)) \
    F(ZNESEK, DECIMAL(11,2))
#define OBRACUNSHRANJENO_KEYS(K) \
    K(KEY_IDKODA, UNIQUE, "ID", "KODA")
MZ_TABLE_EXTERN(OBRACUNSHRANJENO, OBRSH)

// Pay codes and their texts.
#define KODEPLAC_FIELDS(F) \
    F(KODA, STRING(3)) \
    F(OPIS, STRING(30)) \
    F(ENOTAMERE, STRING(5))  /* unit printed on the pay slip */
#define KODEPLAC_KEYS(K) \
    K(KEY_KODA, UNIQUE, "KODA")
MZ_TABLE_EXTERN(KODEPLAC, KOD)

// Meal allowance per day, by valid-from date.
#define MALICA_FIELDS(F) \
    F(DATUM, DATE) \
    F(ZNESEK, DECIMAL(7,2))
#define MALICA_KEYS(K) \
    K(KEY_DATUM, DUP, "-DATUM")
MZ_TABLE_EXTERN(MALICA, MAL)

// Per diems, by valid-from date.
#define DNEVNICA_FIELDS(F) \
    F(DATUM, DATE) \
    F(DNEVNICA_, DECIMAL(7,2))        /* full per diem (column DNEVNICA) */ \
    F(POLDNEVNICA, DECIMAL(7,2)) \
    F(ZNIZANADNEVNICA, DECIMAL(7,2))
#define DNEVNICA_KEYS(K) \
    K(KEY_DATUM, DUP, "-DATUM")
MZ_TABLE_EXTERN(DNEVNICA, DNE)

// Mileage rates, by valid-from date.
#define KILOMETRINE_FIELDS(F) \
    F(DATUM, DATE) \
    F(KILOMETRINA, DECIMAL(7,2)) \
    F(KILOMETRINAPREVOZ, DECIMAL(7,2))
#define KILOMETRINE_KEYS(K) \
    K(KEY_DATUM, DUP, "-DATUM")
MZ_TABLE_EXTERN(KILOMETRINE, KIL)

// Commuting routes.
#define RELACIJE_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(KILOMETRI, SHORT) \
    F(POKILOMETRIH, BYTE)  /* 1 = paid per km, else by ticket */
#define RELACIJE_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(RELACIJE, REL)

// Ticket price of a commuting route, by valid-from date.
#define RELACIJESTROSKI_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(DATUM, DATE) \
    F(ZNESEK, DECIMAL(7,2))
#define RELACIJESTROSKI_KEYS(K) \
    K(KEY_SIFRA, DUP, "SIFRA", "-DATUM")
MZ_TABLE_EXTERN(RELACIJESTROSKI, RST)

// Seniority percent by years of total service.
#define MINULODELO_FIELDS(F) \
    F(LETA, BYTE)             /* years of total service */ \
    F(PROCENT, DECIMAL(5,3))
#define MINULODELO_KEYS(K) \
    K(KEY_LETA, DUP, "LETA")
MZ_TABLE_EXTERN(MINULODELO, MIN)

// Tenure percent by years with the employer.
#define STALNOST_FIELDS(F) \
    F(LETO, BYTE)             /* years with the employer */ \
    F(PROCENT, DECIMAL(5,3))
#define STALNOST_KEYS(K) \
    K(KEY_LETO, DUP, "LETO")
MZ_TABLE_EXTERN(STALNOST, STA)
