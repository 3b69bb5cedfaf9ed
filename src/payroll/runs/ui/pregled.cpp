/*
 * Defines two administrator's lists and the forms that edit their rows. Each list hands its base
 * class a column and tab definition together with a factory, which builds the form on the context
 * it is given; the form then works on that context's row buffer. The OBRACUN form is generated
 * from the table definition: the columns without a control are dropped, the rest are spread over
 * tabs, and each prompt comes from a fixed map or from the pay codes. The PLACAREKAPITULACIJA form
 * is a fixed array of fields on one tab.
 */
#include "payroll/runs/ui/pregled.h"

#include "data/tables_payroll.h"
#include "data/tables_reports.h"
#include "data/ui/periodinput.h"
#include "payroll/paycodes.h"

#include <QMap>

namespace payroll::runs::ui {

using data::ui::limitByteFields;
using mz::FieldFormat;
using mz::list::Column;
using mz::list::Format;
using mz::list::Locator;
using mz::list::Tab;

namespace {

// Fields of OBRACUN with no control on the service form: they keep their values.
const QStringList kObracunWithoutControl{
    "VNOSNETO", "K000A", "K000B", "K000C", "K000CH", "K000D", "K000E", "K000F", "K000G", "K000H",
    "K047_NETO", "K051", "K052", "K053", "K054", "K055", "K069", "K086", "PLACAENAPRISPEVKI",
    "PLACAENADOHODNINA", "PREVOZNADELOKM", "ZNESEKDODATNEOLAJSAVE", "K070_VNOS", "K071_VNOS", "K026_VNOS",
    "REGRESOSNOVAPLACE", "REGRESDAVEKLESTVICA",
};

// Holds bare pointers to UTF-8 text and owns nothing. Entries of the map point to string literals,
// but a pay code's prompt points into byte arrays of the caller and is good only while those live
// unchanged.
struct Prompt {
    const char *label;
    const char *tip;
};

// Prompts and tips of the row's own fields (the pay codes' come from their texts).
const QMap<QString, Prompt> &obracunPrompts()
{
    // Keyed by the exact column name. A shown column without an entry here is treated as a pay
    // code, so a new OBRACUN column not named like K001 needs its own line, or its label is cut
    // from the first four letters of its name.
    static const QMap<QString, Prompt> m{
        {"ID", {"ID:", "Šifra delavca"}},
        {"IME", {"Ime in priimek:", "Ime in priimek delavca"}},
        {"BOD", {"BOD:", "Bruto osebni dohodek"}},
        {"BOD_OBRACUN", {"BOD Obračun:", "Obračunani bruto osebni dohodek"}},
        {"NETO", {"Neto:", "Neto plača"}},
        {"REFUNDACIJA", {"Refundacija:", "Refundacija"}},
        {"PRISPEVKINAPLACO", {"Prispevki Na Plačo:", "Prispevki delodajalca"}},
        {"PRISPEVKIIZPLACE", {"Prispevki Iz Plače:", "Prispevki delavca"}},
        {"PRISPEVKIIZPLACEREFUNDACIJA", {"Prispevki Iz Plače Refundacija:", "Prispevki delavca od refundacije"}},
        {"NEIZPLACANARAZLIKA", {"Neizplačana Razlika:", "Razlika do minimalne plače"}},
        {"NEIZPLACANARAZLIKAPRISPEVKI", {"Neizplačana Razlika Prispevki:", "Prispevki od razlike do minimalne plače"}},
        {"NEPLACANAODSOTNOST", {"Neplačana Odsotnost:", "Neplačana odsotnost"}},
        {"NEPLACANAODSOTNOSTPRISPEVKI", {"Neplačana Odsotnost Prispevki:", "Prispevki od neplačane odsotnosti"}},
        {"ZNESEKOLAJSAVE", {"Znesek Olajšave:", "Znesek splošne olajšave"}},
        {"PROCENTOLAJSAVE", {"Procent Olajšave:", "Procent osebne olajšave"}},
        {"STEVILOOTROK", {"Število Otrok:", "Število vzdrževanih otrok"}},
        {"ZNESEKOLAJSAVEOTROK", {"Znesek Olajšave Otrok:", "Olajšava za vzdrževane otroke"}},
        {"DELOVNADOBALET", {"Delovna Doba Let:", "Delovna doba - let"}},
        {"DELOVNADOBAMESECEV", {"Delovna Doba Mesecev:", "Delovna doba - mesecev"}},
        {"NAKAZILO", {"Nakazilo:", "Znesek za nakazilo"}},
        {"ODBITKI", {"Odbitki:", "Odbitki od neto plače"}},
        {"OSTALIDODATKI", {"Ostali Dodatki:", "Dodatki izplačani poleg plače"}},
        {"SIFRADAVKANAPLACE", {"Šifra Davka Na Plače:", "Razred davka na plače"}},
        {"OSNOVADAVEKNAPLACE", {"Osnova Davek Na Plače:", "Osnova za davek na plače"}},
        {"DAVEKNAPLACE", {"Davek Na Plače:", "Davek na plače"}},
        {"DOHODNINA", {"Dohodnina:", "Akontacija dohodnine"}},
        {"DOHODNINA_BREZ_REFUNDACIJE", {"Dohodnina Brez Refundacije:", "Akontacija dohodnine brez refundacije"}},
        {"KREDIT", {"Kredit:", "Obroki kreditov"}},
        {"STALNOSTLETA", {"Stalnost Leta:", "Leta stalnosti"}},
        {"STALNOSTPROCENT", {"Stalnost Procent:", "Procent stalnosti"}},
        {"MINULODELOLETA", {"Minulo Delo Leta:", "Leta minulega dela"}},
        {"MINULODELOPROCENT", {"Minulo Delo Procent:", "Procent minulega dela"}},
        {"STEVILOPREVOZOVNADELO", {"Število Prevozov Na Delo:", "Število prevozov na delo"}},
        {"STEVILOMALIC", {"Število Malic:", "Število malic"}},
        {"STEVILODNEVNIC", {"Število Dnevnic:", "Število dnevnic"}},
        {"STEVILOPOLDNEVNIC", {"Število Poldnevnic:", "Število poldnevnic"}},
        {"STEVILOZNIZANIHDNEVNIC", {"Število Znižanih Dnevnic:", "Število znižanih dnevnic"}},
        {"STEVILOKILOMETROV", {"Število Kilometrov:", "Število kilometrov"}},
        {"OSEBNAOCEN", {"Osebna Ocena:", "Osebna ocena"}},
        {"NORMA", {"Norma:", "Norma"}},
        {"TOCKENADOMESCANJE", {"Točke Nadomeščanje:", "Točke za nadomestila"}},
        {"STEVILOUR", {"Število Ur:", "Število opravljenih ur"}},
        {"URNAPOSTAVKA", {"Urna Postavka:", "Urna postavka"}},
        {"REGRESENABOD", {"Regres Ena BOD:", "Regres - enak bruto"}},
        {"PLACAENABOD", {"Plača Ena BOD:", "Plača - enak bruto"}},
        {"REGRESPROCENTDAVKA", {"Regres Procent Davka:", "Procent davka od regresa"}},
    };
    // Returned by reference because the form compares an iterator from one call with constEnd()
    // from another, which is valid only when both belong to the same map.
    return m;
}

// Names the columns shown as percentages; the other fields of the OBRACUN form keep the automatic
// format. A name added here must match the column exactly.
const QStringList kObracunPercents{"PROCENTOLAJSAVE", "STALNOSTPROCENT", "MINULODELOPROCENT", "REGRESPROCENTDAVKA"};

// "K001" -> ("K001:", the code's text); "K001_URE" -> ("K001 Ure:", "Ure - " text).
Prompt payCodePrompt(const QString &field, QByteArray &label, QByteArray &tip)
{
    // Splits the name by position: "K047_URE" gives the code "047", the label start "K047" and the
    // suffix "_URE". This relies on one letter, three digits and then an optional suffix.
    const QString code = field.mid(1, 3);
    // A code that is not found still gets a usable tip, such as "Koda 047", so a column may exist
    // before its pay code does.
    const PayCode *pc = findPayCode(code);
    const QString text = pc ? pc->text : QStringLiteral("Koda ") + code;
    const QString suffix = field.mid(4);
    QString l = field.left(4), t = text;
    // A suffix other than the three tested here is dropped from label and tip alike, so
    // "K070_VNOS" would be labelled "K070:" just like "K070". That column is among those left out
    // of the form.
    if (suffix == QLatin1String("_URE")) {
        l += QStringLiteral(" Ure");
        t = QStringLiteral("Ure - ") + text;
    } else if (suffix == QLatin1String("_OSNOVA")) {
        l += QStringLiteral(" Osnova");
        t = QStringLiteral("Osnova - ") + text;
    } else if (suffix == QLatin1String("_KOEFICIENT")) {
        l += QStringLiteral(" Koeficient");
        t = QStringLiteral("Koeficient - ") + text;
    }
    // The UTF-8 bytes go into the caller's arrays because the result only points to them; arrays
    // local to this function would be gone by the time the label is read.
    label = (l + QLatin1Char(':')).toUtf8();
    tip = t.toUtf8();
    return Prompt{label.constData(), tip.constData()};
}

} // namespace

const QStringList &obracunFormFields()
{
    // Built once, on the first call, and shared from then on. The order is that of the table
    // definition, so a column inserted there moves the later ones along and may push some onto the
    // next tab.
    static const QStringList fields = [] {
        QStringList out;
        for (const mz::FieldDef &f : OBRACUN::table().fields) {
            // A column is shown unless it is listed as having no control, so one newly added to
            // OBRACUN appears on the form by itself.
            if (!kObracunWithoutControl.contains(f.name))
                out << f.name;
        }
        return out;
    }();
    return fields;
}

mz::list::ListDef pregledObracunList()
{
    auto d = mz::list::ListDef::of<OBRACUN>(QStringLiteral("T_Pregled_Obracun"),
                                            QStringLiteral("Obračun"));
    // One format for the money columns, so that they look alike; the count of journeys at the end
    // takes a whole-number format instead.
    const Format amount = Format::amount(2, true);
    d.columns << Column::of("ID", "OBR", "ID", Format::picture("p### ###p"))
              << Column::of("Ime in priimek", "OBR", "IME")
              << Column::of("BOD", "OBR", "BOD", amount)
              << Column::of("BOD Obračun", "OBR", "BOD_OBRACUN", amount)
              << Column::of("Neto", "OBR", "NETO", amount)
              << Column::of("Refundacija", "OBR", "REFUNDACIJA", amount)
              << Column::of("Prispevki Na Plačo", "OBR", "PRISPEVKINAPLACO", amount)
              << Column::of("Prispevki iz plače", "OBR", "PRISPEVKIIZPLACE", amount)
              << Column::of("Prispevki iz plače refundacija", "OBR", "PRISPEVKIIZPLACEREFUNDACIJA", amount)
              << Column::of("Število Prevozov Na Delo", "OBR", "STEVILOPREVOZOVNADELO", Format::whole(false, true));
    // Both tabs show the same columns and differ only in title and table key: one follows the ID,
    // the other the name.
    d.tabs << Tab{QStringLiteral("Šifra delavca"), OBRACUN::KEY_ID, {}, Locator::Step}
           << Tab{QStringLiteral("Ime"), OBRACUN::KEY_IME, {}, Locator::Step};
    // The letter after each ampersand is the button's shortcut. I, V, S and B are used here and Z
    // by the close button, so another button needs a different letter.
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("&Zapri");
    return d;
}

mz::list::ListDef pregledRekapitulacijaList()
{
    auto d = mz::list::ListDef::of<PLACAREKAPITULACIJA>(QStringLiteral("T_Pregled_Rekapitulacija"),
                                                        QStringLiteral("Rekapitulacija plače"));
    const Format amount = Format::amount(2, true);
    // SESTEVEK has no column here, so the list does not mark headings and subtotals; the flag can
    // be seen on the form.
    d.columns << Column::of("Leto", "PLAR", "LETO", Format::digits(4, true))
              << Column::of("Mesec", "PLAR", "MESEC", Format::digits(2, true))
              << Column::of("Sort", "PLAR", "SORT", Format::digits(3, true))
              << Column::of("Koda", "PLAR", "KODA")
              << Column::of("Naziv", "PLAR", "NAZIV")
              << Column::of("Količina", "PLAR", "KOLICINA", Format::amount(2))
              << Column::of("Stopnja", "PLAR", "STOPNJA", Format::percent(2))
              << Column::of("Znesek Podjetje", "PLAR", "ZNESEKPODJETJE", amount)
              << Column::of("Znesek Zaposleni", "PLAR", "ZNESEKZAPOSLENI", amount);
    // The first tab orders the lines of a month by code, the second by their sort number, which is
    // the one meant for printing.
    d.tabs << Tab{QStringLiteral("Leto,Mesec,Koda"), PLACAREKAPITULACIJA::KEY_LETOMESECKODA, {}, Locator::Step}
           << Tab{QStringLiteral("Leto, Mesec, Sort"), PLACAREKAPITULACIJA::KEY_LETOMESECSORT, {}, Locator::Step};
    d.buttons = {{mz::SelectRecord, QStringLiteral("&Izberi")},
                 {mz::InsertRecord, QStringLiteral("&Vnos")},
                 {mz::ChangeRecord, QStringLiteral("&Spremeni")},
                 {mz::DeleteRecord, QStringLiteral("&Briši")}};
    d.closeText = QStringLiteral("&Zapri");
    return d;
}

// The factory captures nothing and uses the context passed to it, not the list's own `ctx`. The
// form therefore binds to the row buffer of whichever context the caller supplies.
T_Pregled_Obracun::T_Pregled_Obracun(mz::Context &ctx)
    : AdministratorList(QStringLiteral("T_Pregled_Obracun"), ctx, pregledObracunList(),
                        [](mz::Context &c) { return new F_Pregled_Obracun(c); })
{
}

F_Pregled_Obracun::F_Pregled_Obracun(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_Pregled_Obracun"), ctx, ctx.buf<OBRACUN>())
{
    setTableTitles(QStringLiteral("Obračun"));

    const QStringList &fields = obracunFormFields();
    for (int i = 0; i < fields.size(); ++i) {
        // A new tab must be opened before its first field, since fields go to the current tab.
        // Field 0 opens "Splošno", field 10 "Splošno (nad.)", field 20 "Splošno (nad. 2)", and so
        // on every ten fields.
        if (i % 10 == 0) {
            const int tab = i / 10;
            addTab(tab == 0 ? QStringLiteral("Splošno")
                   : tab == 1 ? QStringLiteral("Splošno (nad.)")
                              : QStringLiteral("Splošno (nad. %1)").arg(tab));
        }
        const QString &name = fields[i];
        // These arrays must outlive `p`, which may point into them; they stay empty when the
        // prompt comes from the map.
        QByteArray labelBytes, tipBytes;
        Prompt p{};
        // The map is asked first and the pay codes are the fallback: "STEVILOUR" is found here,
        // while "K001_URE" is not and gets the label "K001 Ure:".
        if (auto it = obracunPrompts().constFind(name); it != obracunPrompts().constEnd())
            p = *it;
        else
            p = payCodePrompt(name, labelBytes, tipBytes);
        const FieldFormat format = kObracunPercents.contains(name) ? FieldFormat::Percent : FieldFormat::Auto;
        // fromUtf8 copies the text, so the form keeps nothing that points into the arrays
        // discarded at the end of this pass.
        addField(QString::fromUtf8(p.label), name, format).editor()->setToolTip(QString::fromUtf8(p.tip));
    }
    // Called after the loop because it can only reach fields that the form already has.
    limitByteFields(*this);
}

T_Pregled_Rekapitulacija::T_Pregled_Rekapitulacija(mz::Context &ctx)
    : AdministratorList(QStringLiteral("T_Pregled_Rekapitulacija"), ctx, pregledRekapitulacijaList(),
                        [](mz::Context &c) { return new F_Pregled_Rekapitulacija(c); })
{
}

F_Pregled_Rekapitulacija::F_Pregled_Rekapitulacija(mz::Context &ctx)
    : AdministratorForm(QStringLiteral("F_Pregled_Rekapitulacija"), ctx, ctx.buf<PLACAREKAPITULACIJA>())
{
    setTableTitles(QStringLiteral("Rekapitulacija plače"));
    addTab(QStringLiteral("Splošno"));
    // Unlike the OBRACUN form, this one does not follow the table definition: a column added to
    // PLACAREKAPITULACIJA stays off the form until it gets a line here. The order of the lines is
    // the order of the fields on the tab.
    const struct { const char *label, *field, *tip; FieldFormat format; } items[] = {
        {"Leto:", "LETO", "Leto plače", FieldFormat::Auto},
        {"Mesec:", "MESEC", "Mesec plače", FieldFormat::Auto},
        {"Sort:", "SORT", "Sortiranje za izpis", FieldFormat::Auto},
        {"Koda:", "KODA", "Koda vrstice", FieldFormat::Auto},
        {"Naziv:", "NAZIV", "Naziv vrstice", FieldFormat::Auto},
        {"Količina:", "KOLICINA", "Količina (ure ali število)", FieldFormat::Auto},
        {"Stopnja obdavčitve:", "STOPNJA", "Stopnja v odstotkih", FieldFormat::Percent},
        {"Znesek Podjetje:", "ZNESEKPODJETJE", "Znesek v breme podjetja", FieldFormat::Auto},
        {"Znesek Zaposleni:", "ZNESEKZAPOSLENI", "Znesek v breme zaposlenih", FieldFormat::Auto},
        {"Sestevek:", "SESTEVEK", "1 = naslov ali vmesni seštevek", FieldFormat::Auto},
    };
    // Labels and tips hold letters such as č and š and must be read as UTF-8; the column names are
    // plain ASCII, for which Latin-1 is enough.
    for (const auto &i : items)
        addField(QString::fromUtf8(i.label), QString::fromLatin1(i.field), i.format)
            .editor()
            ->setToolTip(QString::fromUtf8(i.tip));
    limitByteFields(*this);
    // LETO and MESEC must already be on the form at this point, so this stays below the loop that
    // adds them.
    data::ui::rangePeriodFields(*this);
}

} // namespace payroll::runs::ui
