#pragma once
// The program's process-wide globals (GLO:...): the working period, the settings that
// start-up loads, the listing selection and the like. Any window or worker reads and
// writes them without a data race; the last writer wins.

#include "platform/core/decimal.h"
#include "platform/core/globals.h"

#include <QString>

namespace GLO {

using mz::Decimal;
using mz::Fixed;
using mz::Global;

// Application, versions and paths
inline Global<qint16> REGISTRAPP{901};        // application code of this program in the suite
inline Global<QString> PATHPRV_TRN;           // the report previewer's text file
inline Global<QString> VERZIJAPLACE;
inline Global<QString> VERZIJADATUMPLACE;
inline Global<QString> PATHEXEPROGRAM;        // the folder the program was started from
inline Global<QString> IMEINI;                // path of Mezdovar.INI
inline Global<QString> IMEDELAVCA;            // the signed-in user's name
inline Global<qint16> SIFRAPODJETJE{1};       // key of the company record

// Working period and defaults of a new pay run
inline Global<qint32> LETO;
inline Global<qint32> MESEC;
inline Global<Fixed<5, 2>> SPLOSNAOLAJSAVA{Fixed<5, 2>(11)};

// First period touched by a yearly upgrade
inline Global<qint16> OMEJITEVLETO;
inline Global<quint8> OMEJITEVMESEC;

// Listing selection
inline Global<qint16> LetoOdIzbor;
inline Global<qint16> LetoDoIzbor;
inline Global<quint8> MesecOdIzbor;
inline Global<quint8> MesecDoIzbor;
inline Global<qint32> IzborParameter;           // 32 bits: bank and local-community codes run past 32,767
inline Global<qint16> IzborParaameterDo;

// Output files and the income kind of the other-income list being entered
inline Global<QString> DATOTEKAREK1_XML;
inline Global<QString> DATOTEKAREK2_XML;
inline Global<QString> DATOTEKAM4_XML;
inline Global<quint8> TIPPREJEMEK;

// Settings of Mezdovar.INI, section "Splosno"
inline Global<quint8> NETOIZRACUN;
inline Global<quint8> VNOSMALICA;
inline Global<quint8> VNOSPREVOZ;
inline Global<qint32> URNADAN;
inline Global<qint32> DNINATEDEN;
inline Global<QString> FIKSNOSTEVILOUR;
inline Global<quint8> IZVOZBANKA;
inline Global<quint8> IZRACUNDODATKOV;
inline Global<quint8> CPVIRMAN;
inline Global<quint8> MINULODELOBOLNISKADO;
inline Global<quint8> MINULODELOBOLNISKANAD;
inline Global<quint8> MINULODELONADURE;
inline Global<Fixed<7, 2>> CAKANJEPROCENT;
inline Global<Fixed<7, 5>> FAKTOR_NETO_BRUTO;

// "Virman"
inline Global<quint8> VIRMANDODATKI;
inline Global<quint8> VIRMANBANKA;
inline Global<quint8> VIRMANKREDITOR;
inline Global<quint8> VIRMANPLACESP;

// "EURO"
inline Global<Fixed<7, 3>> TECAJEURO;

// "Prejemki"
inline Global<Fixed<9, 2>> NAJEMNINANORMIRANISTROSKIPROCENT;
inline Global<Fixed<9, 2>> NAJEMNINADAVEKSPLOSNOPROCENT;
inline Global<Fixed<9, 2>> AHNORMIRANISTROSKIPROCENT;
inline Global<Fixed<9, 2>> AHDAVEKSPLOSNOPROCENT;
inline Global<Fixed<9, 2>> PODJNORMIRANISTROSKIPROCENT;
inline Global<Fixed<9, 2>> PODJDAVEKSPLOSNOPROCENT;
inline Global<Fixed<9, 2>> PODJPRISPEVEKNESRECE;
inline Global<Fixed<7, 2>> PODJZNESEKPRISPEVEKNESRECE;
inline Global<Fixed<9, 2>> PODJPOSEBNIDAVEK;
inline Global<Fixed<9, 5>> PODJNETOBRUTO;
inline Global<Fixed<7, 2>> DAVEKDIVIDENDE;
inline Global<Fixed<7, 2>> DAVEKPOSLOVODENJE;
inline Global<Fixed<7, 2>> POSLOVODENJEZPIZ_STOPNJA;
inline Global<Fixed<7, 2>> NORMIRANCINORMIRANISTROSKIPROCENT;
inline Global<Fixed<7, 2>> NORMIRANCIDAVEKSPLOSNOPROCENT;

// "PlacilnaLista"
inline Global<quint8> NEIZPISIBOD;

// "Kvota"
inline Global<Fixed<7, 2>> KVOTA_DELEZSPODNJAMEJA;
inline Global<Fixed<7, 2>> KVOTA_DELEZZGORNJAMEJA;
inline Global<qint32> KVOTA_STEVILOMINIMALNO;
inline Global<Fixed<7, 2>> KVOTA_STEVILOZNIZANO;
inline Global<Fixed<7, 2>> KVOTA_DELEZZNIZANO;
inline Global<Fixed<7, 2>> KVOTA_DELEZMINIMALNEPLACE;

// "Olajsava"
inline Global<quint8> NEDODATNASPLOSNAOLAJSAVA;
inline Global<Fixed<9, 2>> ZNESEKDODATNEOLAJSAVE1;
inline Global<Fixed<9, 2>> ZNESEKDODATNEOLAJSAVE2;
inline Global<Fixed<9, 2>> ODDODATNAOLAJSAVA1;
inline Global<Fixed<9, 2>> DODODATNAOLAJSAVA1;
inline Global<Fixed<9, 2>> ODDODATNAOLAJSAVA2;
inline Global<Fixed<9, 2>> DODODATNAOLAJSAVA2;

} // namespace GLO
