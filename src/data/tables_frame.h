#pragma once
// The company and the income-tax scale.

#include "platform/store/record.h"

// The company whose payroll this is: one row, code 1.
#define PODJETJE_FIELDS(F) \
    F(SIFRA, SHORT) \
    F(NAZIV, STRING(50)) \
    F(NASLOVULICA, STRING(50)) \
    F(NASLOVPOSTA, STRING(50))               /* second address line: post and place */ \
    F(SIFRAPOSTA, STRING(8)) \
    F(NASELJE, STRING(50)) \
    F(ODGOVORNAOSEBAREK, STRING(40))         /* person responsible for the returns */ \
    F(RACUN1, STRING(35)) \
    F(DAVCNASTEVILKA, STRING(20)) \
    F(MATICNAST, STRING(10)) \
    F(SIFRADEJAVNOSTI, STRING(10)) \
    F(TELEFON, STRING(30)) \
    F(NASLOVKOLEKTIVNEPOGODBE, STRING(50)) \
    F(STEVILKAKOLEKTIVNEPOGODBE, STRING(3)) \
    F(PLACAVERZIJAPODATKOV, LONG) \
    F(SIFRAUSLUZBENCAREK1, STRING(10)) \
    F(DELEZKVOTEINVALIDI, DECIMAL(7,2)) \
    F(VRSTAZAVEZANCA, STRING(3))             /* "PO", "FO", "FOD" or "SP" */ \
    F(ODGOVORNAOSEBA, STRING(40)) \
    F(RACUN2, STRING(35)) \
    F(RACUN3, STRING(35)) \
    F(RACUN4, STRING(35)) \
    F(MODEL, STRING(2)) \
    F(SKLIC2, STRING(10)) \
    F(SKLIC3, STRING(10)) \
    F(SKLIC4, STRING(10)) \
    F(KODANAMENAPLACA, STRING(4)) \
    F(KODANAMENADODATKI, STRING(4)) \
    F(KODANAMENAREK2, STRING(4)) \
    F(KODANAMENAREK1, STRING(4)) \
    F(KATEGORIJANAMENAPLACA, STRING(4)) \
    F(KATEGORIJANAMENADODATKI, STRING(4)) \
    F(REGISTRSKASTEVILKA, STRING(15))        /* registration number with the pension insurer */ \
    F(TEDENSKISKLADUR, LONG) \
    F(LETNISKLADUR, LONG)
#define PODJETJE_KEYS(K) \
    K(KEY_SIFRA, UNIQUE, "SIFRA")
MZ_TABLE_EXTERN(PODJETJE, CFG)

// The suite's list of company data areas; only the application mark is ours.
#define PODJETJA_FIELDS(F) \
    F(APLIKACIJA, LONG)
#define PODJETJA_KEYS(K)
MZ_TABLE_EXTERN(PODJETJA, SEP)

// One bracket of the monthly income-tax scale of one period.
#define DAVCNALESTVICA_FIELDS(F) \
    F(ID, SHORT)                     /* bracket number within its period */ \
    F(MESECLETO, LONG)               /* month * 10000 + year */ \
    F(ZACETNAOSNOVA, DECIMAL(11,2)) \
    F(KONCNAOSNOVA, DECIMAL(11,2)) \
    F(STOPNJA, DECIMAL(5,2))
#define DAVCNALESTVICA_KEYS(K) \
    K(KEY_ISKANJE, UNIQUE, "MESECLETO", "ID") \
    K(KEY_MESECLETO, DUP, "MESECLETO")
MZ_TABLE_EXTERN(DAVCNALESTVICA, DAV)

// The income-tax reliefs of one tax year, monthly amounts in euros: the general relief,
// the additional general relief's two bands of gross pay (band 1 from 0 up to its top,
// band 2 above it up to its own), and the relief for dependent children by their order.
#define OLAJSAVELETA_FIELDS(F) \
    F(LETO, LONG)                    /* the tax year */ \
    F(SPLOSNA, DECIMAL(9,2)) \
    F(BREZDODATNE, BYTE)             /* 1 = the year has no additional general relief */ \
    F(DODATNA1, DECIMAL(9,2)) \
    F(DODATNA1DO, DECIMAL(9,2)) \
    F(DODATNA2, DECIMAL(9,2)) \
    F(DODATNA2DO, DECIMAL(9,2)) \
    F(OTROK1, DECIMAL(9,2)) \
    F(OTROK2, DECIMAL(9,2)) \
    F(OTROK3, DECIMAL(9,2)) \
    F(OTROK4, DECIMAL(9,2)) \
    F(OTROK5, DECIMAL(9,2)) \
    F(OTROKNADALJNJI, DECIMAL(9,2))  /* each further child: this much more than the one before */
#define OLAJSAVELETA_KEYS(K) \
    K(KEY_LETO, UNIQUE, "LETO")
MZ_TABLE_EXTERN(OLAJSAVELETA, OLL)
