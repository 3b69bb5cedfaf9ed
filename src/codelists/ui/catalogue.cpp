// Every code list of the library, one description each.

#include "codelists/purpose.h"
#include "codelists/ui/codelists.h"
#include "data/contributionbases.h"
#include "data/loanrules.h"
#include "data/reliefs.h"
#include "data/storedorders.h"
#include "data/tables.h"
#include "data/yearlaw.h"
#include "platform/ui/procedures.h"

#include <algorithm>

namespace codelists {

namespace {

using mz::FieldFormat;
using mz::list::Format;

// Labels and phrases that several descriptions share are kept once here. The descriptions that
// read them are built at the first call of catalogue(), when the constants of this block are
// normally in place; a call made while the program's static objects are still being set up could
// find them empty.
const QString kCode = QStringLiteral("Šifra");

// The hours a worker's or the company's working time may hold.
constexpr qint64 kHoursInDay = 24;
// A week has 168 hours, and 366 days make 8784, so the fund of a leap year still fits. These are
// the ceilings of the calendar, far above usual working hours.
constexpr qint64 kHoursInWeek = 7 * 24;
constexpr qint64 kHoursInYear = 366 * 24;
// A rate (a contribution's, a union's dues, a self-contribution, a tax bracket's, a
// seniority's) is a share of a pay: from 0 to the whole of it. The amounts, prices and
// counts of the lists are never below 0 either, save where the program keeps a
// difference that may be (a loan's remainder).
constexpr qint64 kWholePercent = 100;

// What the payment orders add to a reference and a purpose, as the forms' tips say it.
const QString kAfterTaxNumberTip =
    QStringLiteral("Sklic za davčno številko: program pred njim zapiše davčno številko podjetja in vezaj "
                   "(»50223054-« in sklic), razen če se sklic že začne z njo.");
// Shared by the UPN model of the contributions and that of the settings rows. The example in it
// passes the check of model 19: 50223054 ends in 4, the check digit of 5022305, and 40002 ends in
// 2, the check digit of 4000.
const QString kModelTip =
    QStringLiteral("Model sklica na nalogu UPN (19 za davke in prispevke). Program ga zapiše pred sklic "
                   "(»SI19 50223054-40002«).");
// This tip belongs to the contribution's NAMEN, the short name that goes into the description of
// an order. The next one belongs to UPNNAMEN, the full purpose text. The two fields have similar
// labels on one tab, so the tips must not change places.
const QString kContributionText =
    QStringLiteral("Kratko ime prispevka v opisu naloga (»PIZ delavec«); program doda stopnjo. Na skupnem "
                   "nalogu (več prispevkov na isti račun) našteje vse prispevke in mesec "
                   "(»PIZ delavec in delodajalec 11/2012«). Če imena ni, vzame naziv in stran.");
// Says two things a clerk would not expect: a blank purpose is filled in from the short name and
// the month, and a purpose typed here is not used when the contribution shares its order with
// others.
const QString kContributionPurpose =
    QStringLiteral("Namen plačila na nalogu UPN. Če ga ni, program zapiše kratko ime in mesec; skupni nalog "
                   "namesto njega našteje vse prispevke, ki jih plačuje, in mesec.");
// Also the default label in simple(); lists that call their text something else, such as the
// receipts and the levels of education with "Opis", pass their own.
const QString kName = QStringLiteral("Naziv");

// The month's totals keep the recipient of each of these pay codes' amounts under its
// code: the union of dues "190", the municipality of "191", the local community of "192"
// and the bank of the net pay "900".
mz::Where totalsOf(const char *payCode) { return mz::Where().eq("KODA", QString::fromLatin1(payCode)); }
// The phrases name the kind of rows that still hold a code. The month's totals are named by four
// lists (banks, local communities, unions and municipalities), each with its own totalsOf filter,
// because the same SIFRA there means a different recipient under a different pay code.
const QString kMonthTotals = QStringLiteral("zbirni zneski obračunanih mesecev");
const QString kSlips = QStringLiteral("plačilne liste");
const QString kSlipItems = QStringLiteral("postavke plačilnih list");
const QString kInstalmentsTaken = QStringLiteral("obroki kreditov, vzeti s plačilnimi listami");

// The tip of the code of "Nastavitve virmanov": which row pays what.
QString orderSettingsRowsTip()
{
    // The tip is put together from data::orderSettingsRowText, the same source as the "Plačuje"
    // column of the list, so the two cannot disagree. Ids 1 to 20 are asked and those without a
    // text are passed over; a paying row with an id above 20 would need a higher limit to appear
    // in the tip.
    QStringList rows;
    // The text goes in last: a percent sign followed by a digit inside it is then not taken for a
    // place marker, as it could be if the number were filled in after it.
    for (qint32 id = 1; id <= 20; ++id)
        if (const QString pays = data::orderSettingsRowText(id); !pays.isEmpty())
            rows << QStringLiteral("%1: %2").arg(id).arg(pays);
    return QStringLiteral("Šifra vrstice pove, katere naloge plačuje: ") + rows.join(QStringLiteral("; ")) +
           QLatin1Char('.');
}

// A list of a code and its name: by code, and by name when the table has such a key.
template <class T>
CodeList simple(const QString &procedure, const QString &caption, mz::KeyRef key, const QString &code = "SIFRA",
                const QString &name = "NAZIV", const QString &nameLabel = kName)
{
    // Sets one tab, by the key given; a tab by name is added by the caller, as PARTNER does. The
    // code field serves as column, form field and required field at once, so a table whose code is
    // not called SIFRA has to pass its name, as DRZAVA does with SIFRADRZ. The result is a value
    // that the caller goes on chaining bounds, uses and starting rows to.
    return CodeList::of<T>(procedure, caption)
        .tab(QStringLiteral("Po šifri"), key)
        .column(kCode, code)
        .column(nameLabel, name)
        .field(kCode, code)
        .field(nameLabel, name)
        .require(code);
}

QList<mz::ChoiceItem> choices(std::initializer_list<std::pair<int, const char *>> items)
{
    // The number is the value kept in the record and the text is what the clerk sees. The texts
    // are read as UTF-8, so Slovenian letters come out right. The contributions' TIP keeps its
    // choice as the texts "1" and "2", so that list writes its items out instead of using this
    // helper.
    QList<mz::ChoiceItem> out;
    for (const auto &i : items)
        out.append({i.first, QString::fromUtf8(i.second)});
    return out;
}

// The worker: every field of the record that the payroll reads, on tabs.
CodeList workers()
{
    // The description is filled in by several statements on the same object, whose results are
    // dropped. Calls that name no field, such as printedOnUpn(), within() and notNegative(),
    // belong to the field described just before them, so a new field must not be put between a
    // field and its rule. Fields after a formTab() stand on that tab until the next one, and their
    // order here is their order on the form.
    CodeList c = CodeList::of<DELAVCI>("VALDELAVEC", QStringLiteral("Delavci"));
    // The third tab shows the rows with STATUS 1 only. That is the value of "aktiven" in the
    // form's choice and the one a new worker starts with; the three places have to agree, or a new
    // worker would be missing from the tab of active ones.
    c.tab(QStringLiteral("Po šifri"), DELAVCI::KEY_SIFRA)
        .tab(QStringLiteral("Po imenu"), DELAVCI::KEY_NAZIV)
        .tab(QStringLiteral("Aktivni"), DELAVCI::KEY_AKTIVNI, mz::Where().eq("STATUS", 1));
    // The EMŠO begins with the day, month and year of birth, and its field is described together
    // with DATUMROJSTVA, which also has a field of its own further down this tab. The name and the
    // address are marked as printed on the UPN form, as the worker may be the recipient of an
    // order.
    c.formTab(QStringLiteral("Osebni podatki"))
        .field(kCode, "ID")
        .field(QStringLiteral("Ime in priimek"), "IME")
        .printedOnUpn()
        .field(QStringLiteral("Status"), "STATUS", FieldFormat::Choice, choices({{1, "aktiven"}, {0, "neaktiven"}}))
        .emso(QStringLiteral("EMŠO"), "EMSO", "DATUMROJSTVA")
        .taxNumber(QStringLiteral("Davčna številka"), "DAVCNA")
        .field(QStringLiteral("Identifikacijska številka"), "IDENTIFIKACIJSKASTEVILKA")
        .field(QStringLiteral("Naslov"), "NASLOV")
        .printedOnUpn()
        .lookup<POSTA>(QStringLiteral("Pošta"), "POSTA", "VALPOSTA", POSTA::KSIFRA, "NAZIV")
        .field(QStringLiteral("Naslov začasnega prebivališča"), "NASLOVZACASNO")
        .dayDate(QStringLiteral("Datum rojstva"), "DATUMROJSTVA")
        .field(QStringLiteral("Kraj rojstva"), "KRAJROJSTVA")
        .field(QStringLiteral("Država rojstva"), "DRZAVAROJSTVA")
        .field(QStringLiteral("Državljanstvo"), "DRZAVLJANSTVO")
        .lookup<DRZAVA>(QStringLiteral("Država prebivališča"), "SIFRADRZAVA", "VALDRZAVA", DRZAVA::KEY_SIFRADRZ,
                        "NAZIV")
        .lookup<IZOBRAZBA>(QStringLiteral("Izobrazba"), "SIFRAIZOBRAZBE", "VALIZOBRAZBA", IZOBRAZBA::KEY_SIFRA, "OPIS");
    // In the three fields of working hours 0 has a meaning of its own: the hours come from the pay
    // or from the company's settings, as the labels say. The ranges therefore have to start at 0,
    // not at 1. Their upper ends are 24 hours a day, 168 a week and 8784 a year.
    c.formTab(QStringLiteral("Zaposlitev"))
        .dayDate(QStringLiteral("Datum nastopa na delo"), "DATUMPRIHODA")
        .dayDate(QStringLiteral("Datum prekinitve delov. raz."), "DATUMODHODA")
        .field(QStringLiteral("Delovna doba pred nastopom: let"), "DELOVNADOBALET")
        .field(QStringLiteral("Delovna doba pred nastopom: mesecev"), "DELOVNADOBAMESECEV")
        .field(QStringLiteral("Delovna doba pred nastopom: dni"), "DELOVNADOBADNI")
        .lookup<DELOVNOMESTO>(QStringLiteral("Delovno mesto"), "DELOVNOMESTO", "VALDELOVNOMESTO",
                              DELOVNOMESTO::KEY_SIFRA, "NAZIV")
        .lookup<STROSKOVNOMESTO>(QStringLiteral("Stroškovno mesto"), "SIFRAMESTA", "VALSM", STROSKOVNOMESTO::KEY_SIFRA,
                                 "NAZIV")
        .lookup<STROSKOVNINOSILEC>(QStringLiteral("Stroškovni nosilec"), "STROSKOVNINOSILEC", "VALSTROSKOVNINOSILEC",
                                   STROSKOVNINOSILEC::KEY_SIFRA, "NAZIV")
        .field(QStringLiteral("Ur na dan (0 = iz plače)"), "URNADAN")
        .within(0, kHoursInDay)
        .field(QStringLiteral("Tedenski sklad ur (0 = podjetja)"), "TEDENSKISKLADUR")
        .within(0, kHoursInWeek)
        .field(QStringLiteral("Letni sklad ur (0 = podjetja)"), "LETNISKLADUR")
        .within(0, kHoursInYear)
        .yesNo(QStringLiteral("Invalid"), "INVALID")
        .yesNo(QStringLiteral("Invalid se šteje dvojno"), "INVALIDDVOJNO")
        .field(QStringLiteral("Kategorija invalidnosti"), "KATEGORIJAINVALIDNOSTI")
        .yesNo(QStringLiteral("Delno upokojen"), "DELNOUPOKOJEN")
        .yesNo(QStringLiteral("Dopolnilno delo"), "DOPOLNILNODELO")
        .field(QStringLiteral("Drugi delodajalec"), "DRUGIDELODAJALEC")
        .field(QStringLiteral("Naslov drugega delodajalca"), "NASLOVDRUGIDELODAJALEC");
    // The first five fields are amounts, points and factors, and a minus sign in them is refused.
    // The lookups name the procedure of the list they pick from and the key and text field of its
    // table; the procedure name has to be the one that list is given in build().
    c.formTab(QStringLiteral("Plača"))
        .field(QStringLiteral("Pogodbena bruto plača za polni delovni čas"), "POGODBABTO")
        .notNegative()
        .field(QStringLiteral("Neto za preračun v bruto"), "VNOSNETO")
        .notNegative()
        .field(QStringLiteral("Urna postavka"), "URNAPOSTAVKA")
        .notNegative()
        .field(QStringLiteral("Točke"), "TOCKE")
        .notNegative()
        .field(QStringLiteral("Količnik"), "KOLICNIK")
        .notNegative()
        .yesNo(QStringLiteral("Dodatek v znesku (koda 021)"), "DODATEKVZNESKU")
        .lookup<SINDIKAT>(QStringLiteral("Sindikat"), "SIFRASINDIKATA", "VALSINDIKAT", SINDIKAT::KEY_SIFRA, "NAZIV")
        .lookup<OBCINA>(QStringLiteral("Občina"), "SIFRAOBCINA", "VALOBCINA", OBCINA::KEY_SIFRA, "NAZIV")
        .lookup<KRAJEVNESKUPNOSTI>(QStringLiteral("Krajevna skupnost"), "SIFRAKRAJEVNESKUPNOSTI", "VALKRAJEVNASKUPNOST",
                                   KRAJEVNESKUPNOSTI::KEY_SIFRA, "NAZIV");
    // The share of the general relief runs from 0 to 100, and a new worker starts at 100, set in
    // the defaults below. The count of children and the relief amount have no upper limit here
    // beyond what their fields hold.
    c.formTab(QStringLiteral("Davki in olajšave"))
        .field(QStringLiteral("Odstotek splošne olajšave"), "PROCENTOLAJSAVE", FieldFormat::Percent)
        .within(0, kWholePercent)
        .field(QStringLiteral("Število otrok"), "STEVILOOTROK")
        .notNegative()
        .field(QStringLiteral("Olajšava za vzdrževane člane"), "ZNESEKOLAJSAVEOTROK")
        .notNegative()
        .yesNo(QStringLiteral("Dohodnina 25 % (pavšal)"), "DOHODNINAPAVSAL")
        .yesNo(QStringLiteral("Nerezident (brez olajšav)"), "BREZSPLOSNEOLAJSAVE")
        .yesNo(QStringLiteral("Brez dodatne splošne olajšave"), "NEDODATNASPLOSNAOLAJSAVA")
        .lookup<DAVCNAIZPOSTAVA>(QStringLiteral("Davčna izpostava"), "ID_DAVCNAIZPOSTAVA", "VALDAVCNAIZPOSTAVA",
                                 DAVCNAIZPOSTAVA::KEY_ID, "NAZIV");
    // A route has no name in its list, so the lookup shows its kilometres beside the code. The
    // values 0, 1 and 2 of the way of transport are what the record keeps: the texts may be
    // reworded, but the numbers may not be given a new meaning without changing the stored
    // workers.
    c.formTab(QStringLiteral("Prevoz in prehrana"))
        .field(QStringLiteral("Način prevoza"), "NACINPREVOZA", FieldFormat::Choice,
               choices({{0, "vsak delovni dan"}, {1, "en prevoz za ves mesec"}, {2, "brez prevoza"}}))
        .lookup<RELACIJE>(QStringLiteral("Relacija"), "SIFRARELACIJE", "VALRELACIJA", RELACIJE::KEY_SIFRA, "KILOMETRI")
        .field(QStringLiteral("Kilometrov v eno smer"), "PREVOZKM")
        .notNegative()
        .yesNo(QStringLiteral("Malica"), "MALICA");
    // The worker has a payment model but no reference field on this form, unlike the banks and the
    // creditors, where the reference is described together with the field of its model.
    c.formTab(QStringLiteral("Prejemniki in račun"))
        .lookup<BANKA>(QStringLiteral("Banka"), "SIFRABANKE", "VALBANKA", BANKA::KSIFRA, "NAZIV")
        .account(QStringLiteral("Transakcijski račun (IBAN)"), "TRANSAKCIJSKIRACUN")
        .model(QStringLiteral("Model sklica"), "MODELSKLICA")
        .field(QStringLiteral("Tekoči račun"), "TEKOCIRACUN")
        .field(QStringLiteral("Ekspozitura"), "EKSPOZITURA");
    // The three typed fields and the days used in payrolls are the terms of the days still
    // available, which the derived step below works out. Both fields that the program fills are
    // read-only; if the last one were open to typing, the derived value would replace what was
    // typed.
    c.formTab(QStringLiteral("Dopust"))
        .field(QStringLiteral("Letni dopust (dni)"), "DOPUST")
        .field(QStringLiteral("Prenos iz prejšnjega leta"), "DOPUSTPRENOS")
        .field(QStringLiteral("Izrabljen izven obračuna"), "DOPUSTIZRABLJEN")
        .readOnly(QStringLiteral("Porabljen v obračunih"), "DOPUSTPORABLJEN")
        .readOnly(QStringLiteral("Na voljo"), "DOPUSTNAVOLJO");
    // The six digit places of the picture match the upper bound of 999999 set for ID below. A
    // wider range of codes would need a wider picture too, or the longer codes would not fit the
    // column.
    c.column(kCode, "ID", Format::picture("p### ###p"))
        .column(QStringLiteral("Ime in priimek"), "IME")
        .column(QStringLiteral("Aktiven"), "STATUS", Format::mark())
        .column(QStringLiteral("Davčna"), "DAVCNA")
        .column(QStringLiteral("Transakcijski račun"), "TRANSAKCIJSKIRACUN")
        .column(QStringLiteral("Nastop"), "DATUMPRIHODA", Format::date());
    // A worker cannot be kept without a code and a name. The lower bound of 1 keeps out 0 and
    // negative codes, which the field's type alone might let through.
    c.require("ID").require("IME").bounds("ID", 1, 999999).nextFreeCode("ID");
    // The worker's code goes by four field names in these tables: ID, DELAVEC, ID_DELAVEC and
    // SDELAVEC. A table is named here with the field that holds the code, and with the phrase that
    // tells the clerk what its rows are. A new table that keeps a worker's code has to be added,
    // or its rows will not be counted as uses of the worker.
    c.usedBy<OBRACUN>("ID", QStringLiteral("vrstice obračuna"))
        .usedBy<OBRACUNSHRANJENO>("ID", QStringLiteral("zneski, shranjeni za naslednji mesec"))
        .usedBy<LISTA>("ID", kSlips)
        .usedBy<POSTAVKELISTA>("ID", kSlipItems)
        .usedBy<POSTAVKELISTAPRISPEVKI>("ID", QStringLiteral("prispevki plačilnih list"))
        .usedBy<KREDIT>("DELAVEC", QStringLiteral("krediti"))
        .usedBy<KREDITPREMIK>("DELAVEC", kInstalmentsTaken)
        .usedBy<DOHODNINA>("ID_DELAVEC", QStringLiteral("podatki za dohodnino"))
        .usedBy<DOHODNINAPOSTAVKA>("ID_DELAVEC", QStringLiteral("mesečni podatki za dohodnino"))
        .usedBy<M4>("ID_DELAVEC", QStringLiteral("obrazci M-4"))
        .usedBy<PM4>("ID_DELAVEC", QStringLiteral("podatki plačilnih list za M-4"))
        .usedBy<VZDRZEVANICLANI>("ID_DELAVEC", QStringLiteral("vzdrževani člani"))
        .usedBy<DRUGIPREJEMKI>("SDELAVEC", QStringLiteral("drugi prejemki"))
        .usedBy<DELOVNEPOGODBE>("SDELAVEC", QStringLiteral("pogodbe o zaposlitvi"))
        .usedBy<DELOVNODOVOLJENJE>("SDELAVEC", QStringLiteral("delovna dovoljenja"))
        .usedBy<DELOVNICAS>("SDELAVEC", QStringLiteral("evidenca delovnega časa"))
        .usedBy<STROSKIDELA>("SDELAVEC", QStringLiteral("stroški dela"));
    // A new worker is active and takes the whole general relief, as nearly every worker does.
    c.defaults([](mz::RecordBuffer &r) {
        // The cast is not checked at run time. It holds because the description is made with
        // CodeList::of<DELAVCI>, so the buffer handed in is a worker; a copy of this step in
        // another list has to change the type as well.
        auto &worker = static_cast<DELAVCI &>(r);
        worker.STATUS = 1;
        worker.PROCENTOLAJSAVE = 100;
    });
    // the days still available follow the entitlement, the carry-over and the days used
    c.derived([](mz::RecordBuffer &r) {
        auto &d = static_cast<DELAVCI &>(r);
        // Entitlement 20, carry-over 3, 2 days used outside the payroll and 10 in it leave 11. The
        // terms are widened to int first, so that a result below 0 is still seen as negative in
        // the next line.
        const int left = int(d.DOPUST) + int(d.DOPUSTPRENOS) - int(d.DOPUSTIZRABLJEN) - int(d.DOPUSTPORABLJEN);
        // The field takes a quint8: without the clamp 3 days overdrawn would be stored as 253 days
        // left. They are shown as 0 instead, so the overdraft itself cannot be read from this
        // field.
        d.DOPUSTNAVOLJO = quint8(std::clamp(left, 0, 255));
    });
    return c;
}

// Makes the descriptions in the order of the menus; catalogue() calls it once and keeps the
// result. The procedure name of an entry is its identity: lookups and buttons in other entries
// refer to it as text, and find() answers with the first match without regard to case. A new list
// therefore needs a name that no other has, and a renamed one has to be renamed in the entries
// that point to it.
QList<CodeList> build()
{
    QList<CodeList> all;

    // "Šifranti" - "Skupni"
    all << simple<POSTA>("VALPOSTA", QStringLiteral("Pošte"), POSTA::KSIFRA)
               .usedBy<DELAVCI>("POSTA", QStringLiteral("delavci"));
    // SIFRADRZ is named twice because the two calls do different work: simple() makes the code a
    // required field, and bounds() narrows it to 1 to 999. The worker keeps the same code under
    // another name, SIFRADRZAVA.
    all << simple<DRZAVA>("VALDRZAVA", QStringLiteral("Države"), DRZAVA::KEY_SIFRADRZ, "SIFRADRZ")
               .bounds("SIFRADRZ", 1, 999)
               .usedBy<DELAVCI>("SIFRADRZAVA", QStringLiteral("delavci"));
    // The upper bound is the largest number a SHORT holds. A code above it could not be kept by a
    // field of that type, so it is refused where the list is edited and not later, where the code
    // is used.
    all << simple<STROSKOVNOMESTO>("VALSM", QStringLiteral("Stroškovna mesta"), STROSKOVNOMESTO::KEY_SIFRA,
                                   "SIFRAMESTA")
               .bounds("SIFRAMESTA", 1, 32767)
               .usedBy<DELAVCI>("SIFRAMESTA", QStringLiteral("delavci"));
    // Cost carriers go up to 65535, the top of a USHORT, while cost centres stop at 32767. The
    // code is also kept on the payslips and their items, so a cost carrier may still be in use
    // when no worker has it any more.
    all << simple<STROSKOVNINOSILEC>("VALSTROSKOVNINOSILEC", QStringLiteral("Stroškovni nosilci"),
                                     STROSKOVNINOSILEC::KEY_SIFRA, "SIFRANOSILEC")
               .bounds("SIFRANOSILEC", 1, 65535)
               .usedBy<DELAVCI>("STROSKOVNINOSILEC", QStringLiteral("delavci"))
               .usedBy<LISTA>("SIFRANOSILEC", kSlips)
               .usedBy<POSTAVKELISTA>("SIFRANOSILEC", kSlipItems);
    // SIFRA is a SHORT, whose own range starts at -32768; the bounds cut off 0 and the negative
    // half. The upper bound repeats the limit of the type.
    all << simple<UPORABNIK>("VALUPORABNIK", QStringLiteral("Uporabniki"), UPORABNIK::KEY_SIFRA)
               .bounds("SIFRA", 1, 32767);
    // The key field here is KONTO, which has no number bounds. The posting settings refer to an
    // account by it, so an account can be in use without a single worker or payslip pointing to
    // it.
    all << simple<KONTNIPLAN>("T_KONTNI_PLAN", QStringLiteral("Kontni plan"), KONTNIPLAN::KEY_KONTO, "KONTO")
               .usedBy<PLACAKNJIZENJE>("KONTO", QStringLiteral("nastavitve knjiženja"));
    // The one list made by simple() that gets a second tab. Its key by name allows duplicates, so
    // two partners may share a name and are told apart by the code, whose key is unique. The upper
    // bound is the largest LONG.
    all << simple<PARTNER>("VALPARTNER", QStringLiteral("Partnerji"), PARTNER::KEY_SIFRA)
               .tab(QStringLiteral("Po nazivu"), PARTNER::KEY_NAZIV)
               .bounds("SIFRA", 1, 2147483647);
    // The reference names the field of its model as its last argument: SKLICSEZNAM2 is read by the
    // rules of the model in SKLICSEZNAM1, so the two have to stay a pair. In the month's totals
    // the bank is looked for under pay code 900 only; without that filter a union or a
    // municipality with the same number would count as a use of the bank.
    all << CodeList::of<BANKA>("VALBANKA", QStringLiteral("Banke"))
               .tab(QStringLiteral("Po šifri"), BANKA::KSIFRA)
               .column(kCode, "SIFRA")
               .column(kName, "NAZIV")
               .column(QStringLiteral("Račun"), "RACUN")
               .field(kCode, "SIFRA")
               .field(kName, "NAZIV")
               .printedOnUpn()
               .field(QStringLiteral("Naslov"), "NASLOV")
               .printedOnUpn()
               .field(QStringLiteral("Pošta in kraj"), "POSTA")
               .printedOnUpn()
               .account(QStringLiteral("Račun za zbirno nakazilo"), "RACUN")
               .model(QStringLiteral("Model sklica"), "SKLICSEZNAM1")
               .reference(QStringLiteral("Sklic"), "SKLICSEZNAM2", "SKLICSEZNAM1")
               .require("SIFRA")
               .bounds("SIFRA", 1, 32767) // the workers keep the bank in a SHORT
               .usedBy<DELAVCI>("SIFRABANKE", QStringLiteral("delavci"))
               .usedBy<LISTA>("SIFRABANKE", kSlips)
               .usedBy<PLACAZBIR>("SIFRA", kMonthTotals, totalsOf("900"));
    // The code is a LONG, and the bounds keep its positive half, from 1 to the largest value the
    // type holds.
    all << simple<NAMEN>("VALNAMEN", QStringLiteral("Nameni plačil"), NAMEN::KEY_SIFRA).bounds("SIFRA", 1, 2147483647);
    // SIFRA is a text of five characters here, so there are no number bounds; the unique key keeps
    // two rows from having the same code.
    all << simple<IZDATKI>("VALIZDATKI", QStringLiteral("Vrste posla (šifre nakazil)"), IZDATKI::KEY_SIFRA);
    // The list is keyed by KODA, a text of four characters, which simple() has to be told. The
    // starting rows go into a list that has none, so codes a clerk has already entered are left
    // alone. The number of rows written is not needed here and is dropped.
    all << simple<KODANAMENA>("VALKODANAMENA", QStringLiteral("Kode namena"), KODANAMENA::KEY_KODA, "KODA")
               .startingRows([](mz::Store &s) { fillPurposeCodes(s); });
    // A list apart from the purpose codes, with starting rows of its own: a code of one list is
    // not thereby valid in the other, and the two fill functions must not change places.
    all << simple<KATEGORIJANAMENA>("VALKATEGORIJANAMENA", QStringLiteral("Kategorije namena"),
                                    KATEGORIJANAMENA::KEY_KODA, "KODA")
               .startingRows([](mz::Store &s) { fillPurposeCategories(s); });

    // "Šifranti" - "Plače"
    all << workers();
    // A dependant belongs to a worker, so both the worker and the member's code are required, and
    // the worker is picked from the list VALDELAVEC. The months take 0 besides 1 to 12, so a
    // member can be kept without a first or a last month.
    all << CodeList::of<VZDRZEVANICLANI>("T_VZDRZEVANICLANI", QStringLiteral("Vzdrževani člani"))
               .tab(QStringLiteral("Po članu"), VZDRZEVANICLANI::KEY_ID_CLAN)
               .column(QStringLiteral("Delavec"), "ID_DELAVEC")
               .column(QStringLiteral("Član"), "ID_CLAN")
               .column(QStringLiteral("Ime"), "IME")
               .column(QStringLiteral("Priimek"), "PRIIMEK")
               .column(QStringLiteral("Od meseca"), "ODMESECA")
               .column(QStringLiteral("Do meseca"), "DOMESECA")
               .lookup<DELAVCI>(QStringLiteral("Delavec"), "ID_DELAVEC", "VALDELAVEC", DELAVCI::KEY_SIFRA, "IME")
               .field(QStringLiteral("Šifra člana"), "ID_CLAN")
               .taxNumber(QStringLiteral("Davčna številka"), "DAVCNASTEVILKA")
               .field(QStringLiteral("Ime"), "IME")
               .field(QStringLiteral("Priimek"), "PRIIMEK")
               .field(QStringLiteral("Od meseca"), "ODMESECA")
               .field(QStringLiteral("Do meseca"), "DOMESECA")
               .field(QStringLiteral("Oznaka"), "OZNAKA")
               .require("ID_DELAVEC")
               .require("ID_CLAN")
               .bounds("ODMESECA", 0, 12)
               .bounds("DOMESECA", 0, 12);
    // The scale is kept by period and bracket: MESECLETO holds the month and the year in one
    // number, and the form splits it into two fields with monthYear(). The period is required, the
    // two amounts may not be negative, and the rate is a share from 0 to 100.
    all << CodeList::of<DAVCNALESTVICA>("T_DOHODNINALESTVICA", QStringLiteral("Davčna lestvica (dohodnina)"))
               .tab(QStringLiteral("Po obdobju"), DAVCNALESTVICA::KEY_ISKANJE)
               .computedColumn(
                   QStringLiteral("Obdobje"),
                   [](mz::Context &c) {
                       // The month stands in front of a four-digit year: 122012 is 12 and 2012 and
                       // shows as "12.2012", 12013 is 1 and 2013 and shows as "01.2013". As plain
                       // numbers January 2013 comes before December 2012, so code that compares
                       // periods has to split them first.
                       const qint32 code = c.buf<DAVCNALESTVICA>().MESECLETO;
                       return QVariant(
                           QStringLiteral("%1.%2").arg(code / 10000, 2, 10, QLatin1Char('0')).arg(code % 10000));
                   })
               .column(QStringLiteral("Razred"), "ID")
               .column(QStringLiteral("Od osnove"), "ZACETNAOSNOVA")
               .column(QStringLiteral("Do osnove"), "KONCNAOSNOVA")
               .column(QStringLiteral("Stopnja"), "STOPNJA", Format::percent())
               // Which upgrade wrote the bracket: a December's scale is the next year's law.
               .computedColumn(QStringLiteral("Vpisala"),
                               [](mz::Context &c) {
                                   // An answer of 0 means that no upgrade is known to have written
                                   // the bracket, and it is shown as entered by hand. The column
                                   // is worked out from the row in the buffer whenever it is drawn
                                   // and is not stored.
                                   const int upgrade = data::upgradeOfBracket(c.buf<DAVCNALESTVICA>());
                                   return QVariant(upgrade ? QStringLiteral("Nadgradnja plače %1").arg(upgrade)
                                                           : QStringLiteral("ročni vnos"));
                               })
               .monthYear(QStringLiteral("Leto"), QStringLiteral("Mesec"), "MESECLETO")
               .field(QStringLiteral("Razred"), "ID")
               .field(QStringLiteral("Od osnove"), "ZACETNAOSNOVA")
               .notNegative()
               .field(QStringLiteral("Do osnove"), "KONCNAOSNOVA")
               .notNegative()
               .field(QStringLiteral("Stopnja"), "STOPNJA", FieldFormat::Percent)
               .within(0, kWholePercent)
               .require("MESECLETO");
    // The reliefs of each tax year beside the scale: a December run is taxed by the next
    // year's of both.
    all << CodeList::of<OLAJSAVELETA>("T_OLAJSAVELETA", QStringLiteral("Olajšave po letih"))
               .tab(QStringLiteral("Po letu"), OLAJSAVELETA::KEY_LETO)
               .column(QStringLiteral("Leto"), "LETO")
               .column(QStringLiteral("Splošna"), "SPLOSNA")
               .column(QStringLiteral("Dodatna 1"), "DODATNA1")
               .column(QStringLiteral("do bruto"), "DODATNA1DO")
               .column(QStringLiteral("Dodatna 2"), "DODATNA2")
               .column(QStringLiteral("do bruto"), "DODATNA2DO")
               .column(QStringLiteral("1. otrok"), "OTROK1")
               .column(QStringLiteral("2. otrok"), "OTROK2")
               .computedColumn(QStringLiteral("Vpisala"),
                               [](mz::Context &c) {
                                   const OLAJSAVELETA &r = c.buf<OLAJSAVELETA>();
                                   // The reliefs the program itself carries for the year are the
                                   // measure of the row. A year it carries none for gives an empty
                                   // optional, and the row is then shown as entered by hand.
                                   const std::optional<OLAJSAVELETA> law = data::carriedReliefsOf(r.LETO);
                                   // The first value of both rows is left out, so a difference
                                   // there does not count. A change in one of the other values is
                                   // enough to show the row as entered by hand, and putting the
                                   // old value back shows it as the program's again. The test of
                                   // the optional has to come first, as it is read right after.
                                   const bool same = law && law->sqlValues().mid(1) == r.sqlValues().mid(1);
                                   // The year goes into the text because the law named is that of
                                   // the tax year, which a December run already uses for the year
                                   // after.
                                   return QVariant(same ? QStringLiteral("program (zakon leta %1)").arg(r.LETO)
                                                        : QStringLiteral("ročni vnos"));
                               })
               .formTab(QStringLiteral("Olajšave leta"))
               .field(QStringLiteral("Davčno leto"), "LETO")
               .tip(QStringLiteral("Leto, katerega zakon obdavči obračune: plače od decembra prejšnjega leta do "
                                   "novembra tega leta."))
               .field(QStringLiteral("Splošna olajšava na mesec"), "SPLOSNA", FieldFormat::Amount)
               .notNegative()
               .yesNo(QStringLiteral("Leto nima dodatne splošne olajšave"), "BREZDODATNE")
               .field(QStringLiteral("Dodatna splošna olajšava, 1. razred"), "DODATNA1", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("… za bruto plačo do"), "DODATNA1DO", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("Dodatna splošna olajšava, 2. razred"), "DODATNA2", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("… za bruto plačo nad 1. razredom do"), "DODATNA2DO", FieldFormat::Amount)
               .notNegative()
               .formTab(QStringLiteral("Vzdrževani otroci"))
               .field(QStringLiteral("Olajšava za 1. otroka na mesec"), "OTROK1", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("Olajšava za 2. otroka"), "OTROK2", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("Olajšava za 3. otroka"), "OTROK3", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("Olajšava za 4. otroka"), "OTROK4", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("Olajšava za 5. otroka"), "OTROK5", FieldFormat::Amount)
               .notNegative()
               .field(QStringLiteral("Vsak nadaljnji otrok: več kot prejšnji"), "OTROKNADALJNJI", FieldFormat::Amount)
               .notNegative()
               .require("LETO")
               .bounds("LETO", 2000, 9999);
    // Like the other lists with a LONG code, it takes the positive half of the type: 1 to
    // 2147483647.
    all << simple<DOHODNINASEZNAM>("T_DOHODNINASEZNAM", QStringLiteral("Seznam dohodnine"), DOHODNINASEZNAM::KEY_SIFRA)
               .bounds("SIFRA", 1, 2147483647);
    // Two sets of payment data stand on the second tab. MODULSKLICA goes with SKLIC, while
    // UPNMODEL serves both UPNSKLIC and UPNSKLIC2; recipientOf() reads the UPN set and takes
    // UPNSKLIC when LOCENNALOG is 1, else UPNSKLIC2. The references marked true hold the end that
    // follows the company's tax number, so the clerk leaves that number out. UPNNAMEN is held to
    // 42 characters, and the code is kept by the payslips' contributions and the REK-1 rows of
    // months already calculated.
    all << CodeList::of<PRISPEVKI>("T_PRISPEVKI", QStringLiteral("Seznam prispevkov"))
               .tab(QStringLiteral("Po šifri"), PRISPEVKI::KEY_SIFRA)
               .tab(QStringLiteral("Po nazivu"), PRISPEVKI::KEY_NAZIV)
               .column(kCode, "SIFRA")
               .column(kName, "NAZIV")
               .column(QStringLiteral("Vrsta"), "TIP")
               .column(QStringLiteral("Stopnja"), "PROCENT", Format::percent(3))
               .formTab(QStringLiteral("Prispevek"))
               .field(kCode, "SIFRA")
               .field(kName, "NAZIV")
               .field(QStringLiteral("Vrsta"), "TIP", FieldFormat::Choice,
                      {{QStringLiteral("1"), QStringLiteral("na plačo (delodajalec)")},
                       {QStringLiteral("2"), QStringLiteral("iz plače (delavec)")}})
               .field(QStringLiteral("Stopnja"), "PROCENT", FieldFormat::Percent)
               .within(0, kWholePercent)
               .field(QStringLiteral("Vrsta posla"), "VRSTAPOSLA")
               .yesNo(QStringLiteral("Tudi od neizplačane razlike"), "NEIZPLACANARAZLIKA")
               .yesNo(QStringLiteral("Tudi od neplačane odsotnosti"), "NEPLACANAODSOTNOST")
               .note(QStringLiteral("Po pravilu šifre tudi od"),
                     [](const mz::RecordBuffer &r) {
                         // The note is a line of text worked out from the record on the form, not
                         // a field of it. It depends on the code and the kind of the contribution
                         // together, so a change of either can change it.
                         const auto &pri = static_cast<const PRISPEVKI &>(r);
                         // data::chargedByRuleText holds the rule, so the form shows what the
                         // payroll's data layer says without keeping a copy of the wording here.
                         // TIP is handed over as a view of the record's own text and is not meant
                         // to outlive this call.
                         return data::chargedByRuleText(pri.SIFRA, QStringView(pri.TIP));
                     })
               .field(QStringLiteral("Skupina (s.p.)"), "SKUPINA")
               .formTab(QStringLiteral("Plačilo"))
               .field(QStringLiteral("Prejemnik"), "PREJEMNIKNAZIV")
               .field(QStringLiteral("Ulica"), "PREJEMNIKULICA")
               .field(QStringLiteral("Kraj"), "PREJEMNIKKRAJ")
               .account(QStringLiteral("Račun (IBAN)"), "TRANSRACUN")
               .model(QStringLiteral("Model sklica"), "MODULSKLICA")
               .tip(QStringLiteral("Obrazec REK-1 (vrstice 501R do 605R) navede prispevek z računom, modelom in "
                                   "sklicem naloga UPN, s katerim ga plača nalog (Model sklica UPN, Sklic UPN)."))
               .reference(QStringLiteral("Sklic"), "SKLIC", "MODULSKLICA", true)
               .field(QStringLiteral("Namen"), "NAMEN")
               .tip(kContributionText)
               .yesNo(QStringLiteral("Ločen nalog"), "LOCENNALOG")
               .purpose(QStringLiteral("Koda namena"), "KODANAMENA")
               .tip(QStringLiteral("Koda namena na nalogu UPN. Če je ni, program zapiše LBRI."))
               .category(QStringLiteral("Kategorija namena"), "KATEGORIJANAMENA")
               .field(QStringLiteral("Namen na UPN"), "UPNNAMEN")
               .tip(kContributionPurpose)
               .model(QStringLiteral("Model sklica UPN"), "UPNMODEL")
               .tip(kModelTip)
               .reference(QStringLiteral("Sklic UPN (ločen nalog)"), "UPNSKLIC", "UPNMODEL", true)
               .tip(kAfterTaxNumberTip)
               .reference(QStringLiteral("Sklic UPN (skupni nalog)"), "UPNSKLIC2", "UPNMODEL", true)
               .tip(kAfterTaxNumberTip +
                    QStringLiteral(" Velja, ko se prispevek plača skupaj z drugimi na isti račun."))
               .require("SIFRA")
               .bounds("SIFRA", 1, 32767)
               .longest("UPNNAMEN", 42)
               .nextFreeCode("SIFRA")
               .usedBy<POSTAVKELISTAPRISPEVKI>("SIFRA", QStringLiteral("prispevki plačilnih list"))
               .usedBy<POSTAVKEREK>("SIFRA", QStringLiteral("vrstice REK-1 obračunanih mesecev"));
    // A bracket runs from one pay to another and carries a rate. The limits, the total amount and
    // the quantity may not be negative and the rate stays within 0 to 100; of the fields, the
    // bracket's number alone is required.
    all << CodeList::of<DAVEKNAPLACE>("VALDAVEKNAPLACE", QStringLiteral("Davek na plače"))
               .tab(QStringLiteral("Po razredu"), DAVEKNAPLACE::KEY_ISKANJE)
               .column(QStringLiteral("Razred"), "ID")
               .column(QStringLiteral("Od plače"), "ZACETNAPLACA")
               .column(QStringLiteral("Do plače"), "KONCNAPLACA")
               .column(QStringLiteral("Stopnja"), "STOPNJA", Format::percent())
               .field(QStringLiteral("Razred"), "ID")
               .field(QStringLiteral("Od plače"), "ZACETNAPLACA")
               .notNegative()
               .field(QStringLiteral("Do plače"), "KONCNAPLACA")
               .notNegative()
               .field(QStringLiteral("Stopnja"), "STOPNJA", FieldFormat::Percent)
               .within(0, kWholePercent)
               .field(QStringLiteral("Znesek skupaj"), "ZNESEKSKUPAJ")
               .notNegative()
               .field(QStringLiteral("Količina"), "KOLICINA")
               .notNegative()
               .require("ID");
    // Pay codes are kept with leading zeros, as the worker's form shows with code 021, so they are
    // described without number bounds or a next free code. The program also refers to some of them
    // by name: totalsOf() looks for 190, 191, 192 and 900, and a row given another code here would
    // not change those.
    all << CodeList::of<KODEPLAC>("VALKODEPLAC", QStringLiteral("Kode obračuna plač"))
               .tab(QStringLiteral("Po kodi"), KODEPLAC::KEY_KODA)
               .column(QStringLiteral("Koda"), "KODA")
               .column(QStringLiteral("Opis"), "OPIS")
               .column(QStringLiteral("Enota"), "ENOTAMERE")
               .field(QStringLiteral("Koda"), "KODA")
               .field(QStringLiteral("Opis"), "OPIS")
               .field(QStringLiteral("Enota mere"), "ENOTAMERE")
               .require("KODA");
    // The key is the date from which an amount holds, and there is no field for its end. A new
    // price is therefore a new row with a later date; changing the old row would change the amount
    // for the earlier days as well.
    all << CodeList::of<MALICA>("VALMALICA", QStringLiteral("Malica"))
               .tab(QStringLiteral("Po datumu"), MALICA::KEY_DATUM)
               .column(QStringLiteral("Velja od"), "DATUM")
               .column(QStringLiteral("Znesek na dan"), "ZNESEK")
               .field(QStringLiteral("Velja od"), "DATUM")
               .field(QStringLiteral("Znesek na dan"), "ZNESEK")
               .notNegative()
               .require("DATUM");
    // The full, half and reduced allowance stand in one row with one starting date, so when one of
    // them changes the new row has to carry the other two along.
    all << CodeList::of<DNEVNICA>("VALDNEVNICA", QStringLiteral("Dnevnice"))
               .tab(QStringLiteral("Po datumu"), DNEVNICA::KEY_DATUM)
               .column(QStringLiteral("Velja od"), "DATUM")
               .column(QStringLiteral("Dnevnica"), "DNEVNICA")
               .column(QStringLiteral("Poldnevnica"), "POLDNEVNICA")
               .column(QStringLiteral("Znižana dnevnica"), "ZNIZANADNEVNICA")
               .field(QStringLiteral("Velja od"), "DATUM")
               .field(QStringLiteral("Dnevnica"), "DNEVNICA")
               .notNegative()
               .field(QStringLiteral("Poldnevnica"), "POLDNEVNICA")
               .notNegative()
               .field(QStringLiteral("Znižana dnevnica"), "ZNIZANADNEVNICA")
               .notNegative()
               .require("DATUM");
    // The reference is kept whole here, without the mark for an end after the tax number that the
    // contributions have: what the clerk types is the creditor's own reference. Name, street and
    // place are marked as printed on the UPN form. Loans, the instalments taken and the payslip
    // items keep the creditor under the same field name, IDKREDITORJA.
    all << CodeList::of<KREDITORJI>("VALKREDITOR", QStringLiteral("Kreditorji"))
               .tab(QStringLiteral("Po šifri"), KREDITORJI::KEY_ID)
               .column(kCode, "ID")
               .column(kName, "NAZIV")
               .column(QStringLiteral("Račun"), "TRANSRACUN")
               .field(kCode, "ID")
               .field(kName, "NAZIV")
               .printedOnUpn()
               .field(QStringLiteral("Ulica"), "ULICA")
               .printedOnUpn()
               .field(QStringLiteral("Kraj"), "KRAJ")
               .printedOnUpn()
               .account(QStringLiteral("Račun (IBAN)"), "TRANSRACUN")
               .model(QStringLiteral("Model sklica"), "MODELSKLICA")
               .reference(QStringLiteral("Sklic"), "SKLIC", "MODELSKLICA")
               .purpose(QStringLiteral("Koda namena"), "KODANAMENA")
               .category(QStringLiteral("Kategorija namena"), "KATEGORIJANAMENA")
               .yesNo(QStringLiteral("Samoprispevek (dohodnina)"), "SAMOPRISPEVEK")
               .require("ID")
               .bounds("ID", 1, 32767)
               .usedBy<KREDIT>("IDKREDITORJA", QStringLiteral("krediti"))
               .usedBy<KREDITPREMIK>("IDKREDITORJA", kInstalmentsTaken)
               .usedBy<POSTAVKELISTA>("IDKREDITORJA", kSlipItems);
    // The code is ID in this list but SIFRA in the month's totals, where the local communities
    // stand under pay code 192. The rate of the self-contribution is shown with three decimals and
    // stays within 0 to 100. The payment goes to the community's own name, which is why that field
    // is marked as printed on the UPN form.
    all << CodeList::of<KRAJEVNESKUPNOSTI>("VALKRAJEVNASKUPNOST", QStringLiteral("Krajevne skupnosti"))
               .tab(QStringLiteral("Po šifri"), KRAJEVNESKUPNOSTI::KEY_SIFRA)
               .column(kCode, "ID")
               .column(kName, "NAZIV")
               .column(QStringLiteral("Stopnja"), "PROCENT", Format::percent(3))
               .column(QStringLiteral("Velja od"), "VELJAOD")
               .column(QStringLiteral("Velja do"), "VELJADO")
               .field(kCode, "ID")
               .field(kName, "NAZIV")
               .printedOnUpn()
               .field(QStringLiteral("Ulica"), "ULICA")
               .field(QStringLiteral("Kraj"), "KRAJ")
               .field(QStringLiteral("Stopnja samoprispevka"), "PROCENT", FieldFormat::Percent)
               .within(0, kWholePercent)
               .field(QStringLiteral("Velja od"), "VELJAOD")
               .field(QStringLiteral("Velja do"), "VELJADO")
               .account(QStringLiteral("Račun (IBAN)"), "TRANSRACUN")
               .model(QStringLiteral("Model sklica"), "MODELSKLICA")
               .reference(QStringLiteral("Sklic"), "SKLIC", "MODELSKLICA")
               .purpose(QStringLiteral("Koda namena"), "KODANAMENA")
               .require("ID")
               .bounds("ID", 1, 32767) // the listings select a local community in a SHORT
               .usedBy<DELAVCI>("SIFRAKRAJEVNESKUPNOSTI", QStringLiteral("delavci"))
               .usedBy<PLACAZBIR>("SIFRA", kMonthTotals, totalsOf("192"));
    // 255 is the largest BYTE, so code 256 is refused here and not cut when a worker gets it. In
    // the month's totals the unions stand under pay code 190, and the filter keeps the same number
    // of a bank or a municipality from counting as a use.
    all << CodeList::of<SINDIKAT>("VALSINDIKAT", QStringLiteral("Sindikati"))
               .tab(QStringLiteral("Po šifri"), SINDIKAT::KEY_SIFRA)
               .column(kCode, "SIFRA")
               .column(kName, "NAZIV")
               .column(QStringLiteral("Članarina"), "PROCENT", Format::percent())
               .field(kCode, "SIFRA")
               .field(kName, "NAZIV")
               .field(QStringLiteral("Članarina"), "PROCENT", FieldFormat::Percent)
               .within(0, kWholePercent)
               .require("SIFRA")
               .bounds("SIFRA", 1, 255) // the workers keep the union in a BYTE
               .usedBy<DELAVCI>("SIFRASINDIKATA", QStringLiteral("delavci"))
               .usedBy<PLACAZBIR>("SIFRA", kMonthTotals, totalsOf("190"));
    // POKILOMETRIH decides how the route is paid: 0 by the price of the ticket, 1 by the
    // kilometres. The prices are not in this table but in the list the button opens, so the
    // procedure named there has to be that of the next entry. A route is in use when a worker
    // travels by it or when ticket prices are kept for it.
    all << CodeList::of<RELACIJE>("VALRELACIJA", QStringLiteral("Relacije"))
               .tab(QStringLiteral("Po šifri"), RELACIJE::KEY_SIFRA)
               .column(kCode, "SIFRA")
               .column(QStringLiteral("Kilometrov"), "KILOMETRI")
               .column(QStringLiteral("Po kilometrih"), "POKILOMETRIH", Format::mark())
               .field(kCode, "SIFRA")
               .field(QStringLiteral("Kilometrov"), "KILOMETRI")
               .notNegative()
               .field(QStringLiteral("Plačilo"), "POKILOMETRIH", FieldFormat::Choice,
                      choices({{0, "po ceni vozovnice"}, {1, "po kilometrih"}}))
               .require("SIFRA")
               .bounds("SIFRA", 1, 32767)
               .button(QStringLiteral("&Cene vozovnic"), QStringLiteral("VALRELACIJESTROSKI"))
               .usedBy<DELAVCI>("SIFRARELACIJE", QStringLiteral("delavci"))
               .usedBy<RELACIJESTROSKI>("SIFRA", QStringLiteral("cene vozovnic"));
    // A price belongs to a route and a starting date, so both are required. The route is picked
    // from the list of routes, where its kilometres stand for the name it does not have.
    all << CodeList::of<RELACIJESTROSKI>("VALRELACIJESTROSKI", QStringLiteral("Cene vozovnic po relacijah"))
               .tab(QStringLiteral("Po relaciji"), RELACIJESTROSKI::KEY_SIFRA)
               .column(QStringLiteral("Relacija"), "SIFRA")
               .column(QStringLiteral("Velja od"), "DATUM")
               .column(QStringLiteral("Cena"), "ZNESEK")
               .lookup<RELACIJE>(QStringLiteral("Relacija"), "SIFRA", "VALRELACIJA", RELACIJE::KEY_SIFRA, "KILOMETRI")
               .field(QStringLiteral("Velja od"), "DATUM")
               .field(QStringLiteral("Cena vozovnice"), "ZNESEK")
               .notNegative()
               .require("SIFRA")
               .require("DATUM");
    // Two rates share a starting date: the general one and the one for travel to work. A change of
    // one needs a new row that repeats the other.
    all << CodeList::of<KILOMETRINE>("VALKILOMETRINA", QStringLiteral("Kilometrina"))
               .tab(QStringLiteral("Po datumu"), KILOMETRINE::KEY_DATUM)
               .column(QStringLiteral("Velja od"), "DATUM")
               .column(QStringLiteral("Kilometrina"), "KILOMETRINA")
               .column(QStringLiteral("Za prevoz na delo"), "KILOMETRINAPREVOZ")
               .field(QStringLiteral("Velja od"), "DATUM")
               .field(QStringLiteral("Kilometrina"), "KILOMETRINA")
               .notNegative()
               .field(QStringLiteral("Za prevoz na delo"), "KILOMETRINAPREVOZ")
               .notNegative()
               .require("DATUM");
    // Counts the years with this employer, unlike the next list, which counts the whole time in
    // work. The two have the same shape, but the first is keyed by LETO and the second by LETA, so
    // a copied line has to change the field too.
    all << CodeList::of<STALNOST>("VALSTALNOST", QStringLiteral("Stalnost"))
               .tab(QStringLiteral("Po letih"), STALNOST::KEY_LETO)
               .column(QStringLiteral("Let pri delodajalcu"), "LETO")
               .column(QStringLiteral("Odstotek"), "PROCENT", Format::percent(3))
               .field(QStringLiteral("Let pri delodajalcu"), "LETO")
               .field(QStringLiteral("Odstotek"), "PROCENT", FieldFormat::Percent)
               .within(0, kWholePercent);
    // The years here are those of the whole working life, including the time before this employer.
    // The percentage is shown with three decimals and is held to 0 to 100, as in the list above.
    all << CodeList::of<MINULODELO>("VALMINULODELO", QStringLiteral("Minulo delo"))
               .tab(QStringLiteral("Po letih"), MINULODELO::KEY_LETA)
               .column(QStringLiteral("Let delovne dobe"), "LETA")
               .column(QStringLiteral("Odstotek"), "PROCENT", Format::percent(3))
               .field(QStringLiteral("Let delovne dobe"), "LETA")
               .field(QStringLiteral("Odstotek"), "PROCENT", FieldFormat::Percent)
               .within(0, kWholePercent);
    // The municipality has a name and, apart from it, a recipient with street and place: the
    // orders may go to a payee whose name differs from the municipality's. In this it is unlike
    // the local community, which is paid under its own name. In the month's totals the
    // municipalities stand under pay code 191.
    all << CodeList::of<OBCINA>("VALOBCINA", QStringLiteral("Občine"))
               .tab(QStringLiteral("Po šifri"), OBCINA::KEY_SIFRA)
               .column(kCode, "SIFRA")
               .column(kName, "NAZIV")
               .column(QStringLiteral("Stopnja"), "PROCENT", Format::percent(3))
               .column(QStringLiteral("Velja od"), "VELJAOD")
               .column(QStringLiteral("Velja do"), "VELJADO")
               .field(kCode, "SIFRA")
               .field(kName, "NAZIV")
               .field(QStringLiteral("Stopnja samoprispevka"), "PROCENT", FieldFormat::Percent)
               .within(0, kWholePercent)
               .field(QStringLiteral("Velja od"), "VELJAOD")
               .field(QStringLiteral("Velja do"), "VELJADO")
               .field(QStringLiteral("Prejemnik"), "PREJEMNIK")
               .field(QStringLiteral("Ulica"), "ULICA")
               .field(QStringLiteral("Kraj"), "KRAJ")
               .account(QStringLiteral("Račun (IBAN)"), "TRANSRACUN")
               .model(QStringLiteral("Model sklica"), "MODELSKLICA")
               .reference(QStringLiteral("Sklic"), "SKLIC", "MODELSKLICA")
               .purpose(QStringLiteral("Koda namena"), "KODANAMENA")
               .require("SIFRA")
               .bounds("SIFRA", 1, 32767)
               .usedBy<DELAVCI>("SIFRAOBCINA", QStringLiteral("delavci"))
               .usedBy<PLACAZBIR>("SIFRA", kMonthTotals, totalsOf("191"));
    // The worker keeps the code in a field named like this table, DELOVNOMESTO. The bounds end at
    // 32767, the top of a SHORT.
    all << simple<DELOVNOMESTO>("VALDELOVNOMESTO", QStringLiteral("Delovna mesta"), DELOVNOMESTO::KEY_SIFRA)
               .bounds("SIFRA", 1, 32767)
               .usedBy<DELAVCI>("DELOVNOMESTO", QStringLiteral("delavci"));
    // The code field is ID, so it is named three times: for simple(), for the bounds and, with its
    // prefix, as the worker's field ID_DAVCNAIZPOSTAVA.
    all << simple<DAVCNAIZPOSTAVA>("VALDAVCNAIZPOSTAVA", QStringLiteral("Davčne izpostave"), DAVCNAIZPOSTAVA::KEY_ID,
                                   "ID")
               .bounds("ID", 1, 32767)
               .usedBy<DELAVCI>("ID_DAVCNAIZPOSTAVA", QStringLiteral("delavci"));
    // SIFRA is a SHORT; the bounds leave out 0 and the negative half of its range.
    all << simple<SKUPINEKOD>("VALSKUPINEKOD", QStringLiteral("Skupine kod obračuna"), SKUPINEKOD::KEY_SIFRA)
               .bounds("SIFRA", 1, 32767);
    // The text field of this table is OPIS, not NAZIV, so both the field and its label are passed.
    // The rows of the income-tax data keep the code, and through them a kind of receipt stays in
    // use after the year it was paid in.
    all << simple<PREJEMEK>("VALPREJEMEK", QStringLiteral("Prejemki (dohodnina)"), PREJEMEK::KEY_SIFRA, "SIFRA", "OPIS",
                            QStringLiteral("Opis"))
               .bounds("SIFRA", 1, 2147483647)
               .usedBy<DOHODNINA>("ID_PREJEMEK", QStringLiteral("podatki za dohodnino"));
    // As with the receipts, the text is in OPIS. The worker's lookup shows the same field, so the
    // two have to be changed together.
    all << simple<IZOBRAZBA>("VALIZOBRAZBA", QStringLiteral("Izobrazba"), IZOBRAZBA::KEY_SIFRA, "SIFRA", "OPIS",
                             QStringLiteral("Opis"))
               .bounds("SIFRA", 1, 2147483647)
               .usedBy<DELAVCI>("SIFRAIZOBRAZBE", QStringLiteral("delavci"));
    // Another list with a SHORT code, narrowed to its positive half.
    all << simple<ZADRZANOST>("T_ZADRZANOST", QStringLiteral("Razlogi zadržanosti"), ZADRZANOST::KEY_SIFRA)
               .bounds("SIFRA", 1, 32767);
    // The row's ID decides which orders it pays, as the tip of the code lists them. Two sets of
    // payee data are kept: the first tab, with UPNMODEL and the two references, is what
    // recipientOf() reads; the second has MODELSKLICA and SKLIC, used for the disabled-workers
    // quota in row 12. In its example 50223054-50806-1211 the last part is year 12 and month 11,
    // 50806 ends in its check digit, and the whole has 19 of the 22 characters a reference may
    // have.
    all << CodeList::of<VIRMANINASTAVITEV>("T_VIRMANIVZORCI", QStringLiteral("Nastavitve virmanov"))
               .tab(QStringLiteral("Po šifri"), VIRMANINASTAVITEV::KEY_ID)
               .column(kCode, "ID")
               .computedColumn(QStringLiteral("Plačuje"),
                               [](mz::Context &c) {
                                   // The same function fills the tip of the code field, so a row
                                   // shows here what the tip says of its number. An id that pays
                                   // nothing gives an empty text.
                                   const QString pays = data::orderSettingsRowText(c.buf<VIRMANINASTAVITEV>().ID);
                                   // An empty cell could be taken for a fault of the list, so a
                                   // row without an order says so in words. Such a row may be
                                   // kept, but no order is paid by it.
                                   return QVariant(pays.isEmpty() ? QStringLiteral("(noben nalog)") : pays);
                               })
               .column(QStringLiteral("Prejemnik"), "NAZIV")
               .column(QStringLiteral("Račun"), "TRANSRACUN")
               .column(QStringLiteral("Namen"), "NAMEN")
               .formTab(QStringLiteral("Nalog UPN"))
               .field(kCode, "ID")
               .tip(orderSettingsRowsTip())
               .field(QStringLiteral("Prejemnik"), "NAZIV")
               .field(QStringLiteral("Ulica"), "ULICA")
               .field(QStringLiteral("Kraj"), "KRAJ")
               .account(QStringLiteral("Račun (IBAN)"), "TRANSRACUN")
               .purpose(QStringLiteral("Koda namena"), "KODANAMENA")
               .tip(QStringLiteral("Koda namena na nalogu UPN. Če je ni, program zapiše kodo vrste naloga "
                                   "(TAXS za davke, LBRI za prispevke, OTHR za kvoto)."))
               .category(QStringLiteral("Kategorija namena"), "KATEGORIJANAMENA")
               .field(QStringLiteral("Namen"), "NAMEN")
               .tip(QStringLiteral("Namen plačila na nalogu UPN. Če ga ni, program zapiše opis naloga in mesec "
                                   "(»Akontacija dohodnine 11/2012«); ko se akontacija plača skupaj s prispevki na "
                                   "isti račun, nalog našteje vse, kar plačuje."))
               .model(QStringLiteral("Model sklica"), "UPNMODEL")
               .tip(kModelTip)
               .yesNo(QStringLiteral("Ločen nalog"), "LOCENNALOG")
               .reference(QStringLiteral("Sklic (ločen nalog)"), "UPNSKLIC", "UPNMODEL", true)
               .tip(kAfterTaxNumberTip)
               .reference(QStringLiteral("Sklic (skupni nalog)"), "UPNSKLIC2", "UPNMODEL", true)
               .tip(kAfterTaxNumberTip + QStringLiteral(" Pri akontaciji dohodnine od plač velja, ko se plača skupaj "
                                                        "s prispevki na isti račun."))
               .formTab(QStringLiteral("Kratki naslov"))
               .field(QStringLiteral("Prejemnik"), "PREJEMNIK")
               .field(QStringLiteral("Ulica"), "PREJEMNIKULICA")
               .field(QStringLiteral("Kraj"), "PREJEMNIKKRAJ")
               .model(QStringLiteral("Model sklica"), "MODELSKLICA")
               .tip(QStringLiteral("Model sklica naloga za kvoto invalidov (vrstica 12). Obrazca REK-1 (vrstica 406R) "
                                   "in REK-2 (vrstice 205R, 221R in 222R) navedeta plačila s sklicem z zavihka "
                                   "»Nalog UPN«, s katerim jih plača nalog."))
               .reference(QStringLiteral("Sklic"), "SKLIC", "MODELSKLICA", true)
               .tip(QStringLiteral("Pri kvoti invalidov (vrstica 12) program zapiše davčno številko podjetja, vezaj, "
                                   "ta sklic, vezaj ter leto in mesec (»50223054-50806-1211«); sklic je brez "
                                   "davčne številke."))
               .require("ID")
               .bounds("ID", 1, 2147483647);

    // started from "Plače"
    all << CodeList::of<VIRMANI>("T_VIRMANI", QStringLiteral("Virmani"))
               .tab(QStringLiteral("Po šifri"), VIRMANI::KEY_ID)
               .column(kCode, "ID")
               .field(kCode, "ID")
               .require("ID")
               .bounds("ID", 1, 2147483647);
    // A loan ties a worker to a creditor, and both are required. The fields follow the life of the
    // loan on three tabs: what was lent, the instalments of up to four steps, and what has been
    // paid. The steps matter even for a loan without them, as the instalment is taken from the
    // first step while it has instalments left. The two remainders are the fields without a rule
    // against negative values.
    all << CodeList::of<KREDIT>("T_SEZNAMKREDITOV", QStringLiteral("Seznam kreditov"))
               .tab(QStringLiteral("Po delavcu"), KREDIT::KEY_DELAVEC)
               .column(QStringLiteral("Delavec"), "DELAVEC")
               .column(QStringLiteral("Kreditor"), "IDKREDITORJA")
               .column(QStringLiteral("Partija"), "PARTIJAKREDITA")
               .column(QStringLiteral("Znesek kredita"), "ZNESEKKREDITA")
               .column(QStringLiteral("Preostalo"), "ZNESEKPREOSTALIH")
               .formTab(QStringLiteral("Kredit"))
               .lookup<DELAVCI>(QStringLiteral("Delavec"), "DELAVEC", "VALDELAVEC", DELAVCI::KEY_SIFRA, "IME")
               .lookup<KREDITORJI>(QStringLiteral("Kreditor"), "IDKREDITORJA", "VALKREDITOR", KREDITORJI::KEY_ID,
                                   "NAZIV")
               .field(QStringLiteral("Partija kredita"), "PARTIJAKREDITA")
               .field(QStringLiteral("Znesek kredita"), "ZNESEKKREDITA")
               .notNegative()
               .field(QStringLiteral("Število obrokov"), "STEVILOOBROKOV")
               .notNegative()
               .yesNo(QStringLiteral("Stopnjevano odplačevanje"), "STOPNJEVANO")
               .formTab(QStringLiteral("Obroki"))
               .field(QStringLiteral("1. stopnja: obrokov"), "STEVILOOBROKOV1")
               .notNegative()
               .field(QStringLiteral("1. stopnja: obrok"), "OBROK1")
               .notNegative()
               .field(QStringLiteral("2. stopnja: obrokov"), "STEVILOOBROKOV2")
               .notNegative()
               .field(QStringLiteral("2. stopnja: obrok"), "OBROK2")
               .notNegative()
               .field(QStringLiteral("3. stopnja: obrokov"), "STEVILOOBROKOV3")
               .notNegative()
               .field(QStringLiteral("3. stopnja: obrok"), "OBROK3")
               .notNegative()
               .field(QStringLiteral("4. stopnja: obrokov"), "STEVILOOBROKOV4")
               .notNegative()
               .field(QStringLiteral("4. stopnja: obrok"), "OBROK4")
               .notNegative()
               .formTab(QStringLiteral("Stanje"))
               .field(QStringLiteral("Plačanih obrokov"), "STEVILOPLACANIH")
               .notNegative()
               .field(QStringLiteral("Plačani znesek"), "ZNESEKPLACANIH")
               .notNegative()
               .field(QStringLiteral("Obrokov v stopnji"), "STEVILO2")
               .notNegative()
               .field(QStringLiteral("Znesek v stopnji"), "ZNESEK2")
               .notNegative()
               .field(QStringLiteral("Prej plačanih obrokov"), "STEVILOPREJPLACANIH")
               .notNegative()
               .field(QStringLiteral("Prej plačani znesek"), "ZNESEKPREJPLACANIH")
               .notNegative()
               // what is left is worked out by the pay runs as the loan less what was paid,
               // below 0 when more was paid than lent: it takes what the run may write
               .field(QStringLiteral("Preostalih obrokov"), "STEVILOPREOSTALIH")
               .field(QStringLiteral("Preostali znesek"), "ZNESEKPREOSTALIH")
               .require("DELAVEC")
               .require("IDKREDITORJA")
               // The pay runs work out the remainder only when they take an instalment: a
               // new loan whose remainder is left blank owes what was lent less what was
               // repaid, before and through the payroll, so that the list does not show a
               // loan nobody has paid as paid off. A remainder typed is kept.
               .completingNewRows([](mz::RecordBuffer &r) {
                   // This step is for new rows; a row already kept, whose remainder the pay runs
                   // look after, must not have it filled in again when it has come down to 0.
                   auto &k = static_cast<KREDIT &>(r);
                   // 24 instalments with 6 repaid earlier and none through the payroll leave 18.
                   // The first term is widened to 64 bits, so the subtraction cannot overflow.
                   const qint64 count = qint64(k.STEVILOOBROKOV) - k.STEVILOPREJPLACANIH - k.STEVILOPLACANIH;
                   // A remainder of 0 is taken as left blank, and is filled in only when something
                   // is still owed. A loan already repaid keeps its 0. With the paid counts not
                   // below 0 the result is no larger than the number of instalments, so it fits
                   // back into 32 bits.
                   if (k.STEVILOPREOSTALIH == 0 && count > 0)
                       k.STEVILOPREOSTALIH = qint32(count);
                   // The amount is worked out on its own, from a loan of 2400 with 600 repaid to
                   // 1800. It does not follow from the count of instalments, so a clerk may type
                   // one of the two remainders and leave the other to this step. The first operand
                   // is made a Decimal, so that the subtraction is done in decimal arithmetic.
                   const mz::Decimal amount = mz::Decimal(k.ZNESEKKREDITA) - k.ZNESEKPREJPLACANIH - k.ZNESEKPLACANIH;
                   // As with the count, a typed amount stays and a result of 0 or less is not
                   // written, so a new loan does not start with a negative remainder.
                   if (k.ZNESEKPREOSTALIH.isZero() && amount > mz::Decimal(0))
                       k.ZNESEKPREOSTALIH = amount;
               })
               .noticeOnSave([](const mz::RecordBuffer &r) {
                   // An empty text means there is nothing to tell. The test lies in the data
                   // layer, and the answer is a notice, not a rule of the field: such a loan can
                   // be meant, but the clerk learns that it will take nothing.
                   return data::takesNoInstalmentAsEntered(static_cast<const KREDIT &>(r)) ? noInstalmentText()
                                                                                           : QString();
               });
    // The last of the lists with a LONG code and a name; no use of its rows by other tables is
    // described here.
    all << simple<ZAVEZANCIPLACA>("T_ZAVEZANCI_PLACA", QStringLiteral("Prispevki za nosilca dejavnosti (s.p.)"),
                                  ZAVEZANCIPLACA::KEY_SIFRA)
               .bounds("SIFRA", 1, 2147483647);
    return all;
}

const QList<CodeList> &catalogue()
{
    // Built at the first call and kept until the program ends; C++ makes this set-up run once even
    // if two threads call together. The list is const and does not move, so the pointers that
    // registerProcedures() and find() take to its entries stay good.
    static const QList<CodeList> all = build();
    return all;
}

} // namespace

QString noInstalmentText()
{
    // Explains the notice shown when a loan is saved: the payroll takes the instalment of step 1
    // only while that step has instalments, whatever the total count says. The labels quoted in it
    // repeat those of the loan's form, so a label changed there has to be changed here too.
    return QStringLiteral("Kredit ne bo odtegnil nobenega obroka: \"1. stopnja: obrokov\" je 0, obračun pa obrok "
                          "\"1. stopnja: obrok\" odtegne le, dokler ima 1. stopnja obroke, ne glede na \"Število "
                          "obrokov\".|Za kredit, ki se odteguje vsak mesec, vpišite v \"1. stopnja: obrokov\" "
                          "število obrokov (pri kreditu brez stopnjevanja vsaj 1) in v \"1. stopnja: obrok\" "
                          "znesek obroka. S \"Število obrokov\" 0 je kredit brez stopnjevanja trajni odtegljaj, ki "
                          "ga končate sami.");
}

void registerProcedures()
{
    // Has to run before a list is opened by its procedure name. It also causes the catalogue to be
    // built, if nothing has asked for it earlier.
    for (const CodeList &c : catalogue()) {
        // The function kept under the name captures this pointer, not the loop variable, which is
        // gone when the window is opened. It points into the static list and so outlives the
        // registration.
        const CodeList *desc = &c;
        // Each opening makes a new window over the same shared description. The window comes back
        // as a plain pointer, so whoever runs the procedure takes it over.
        mz::procedures::add(c.procedure, [desc](mz::Context &ctx) { return new CodeListWindow(*desc, ctx); });
    }
}

QStringList procedureNames()
{
    // The names come in the order of build(), as they are written there, and they are the names
    // registerProcedures() registers, since both walk the same list.
    QStringList out;
    for (const CodeList &c : catalogue())
        out << c.procedure;
    return out;
}

const CodeList *find(const QString &procedure)
{
    // Goes through the list from the start and compares without regard to case, so "valbanka"
    // finds VALBANKA. The answer points to the shared entry and must not be deleted.
    for (const CodeList &c : catalogue())
        if (c.procedure.compare(procedure, Qt::CaseInsensitive) == 0)
            return &c;
    // A name that belongs to no code list is an ordinary case, not an error, so the caller has to
    // test the answer before using it.
    return nullptr;
}

} // namespace codelists
