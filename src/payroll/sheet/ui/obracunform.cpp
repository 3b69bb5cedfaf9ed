/*
 * Edits one worker's row of the calculation sheet. The constant tables of cells describe the
 * layout, and build() walks them once in the constructor to make the fields, the shown values and
 * the net-to-gross button. init() reads settings, prompts and the month's header, lets the base
 * form open the row, then fits fields and tabs to the settings and the kind of run. During typing
 * fieldAccepted() raises refreshAll_ and checks limits; recalculate() reads that flag and updates
 * the shown values. These steps share LOC, the record and the DELAVCI and PLACA buffers. A save
 * rechecks the limits first.
 */
#include "payroll/sheet/ui/obracunform.h"

#include "data/globals/glo.h"
#include "payroll/paycodes.h"
#include "payroll/payrun.h"
#include "platform/ui/errors.h"
#include "platform/ui/message.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <span>

namespace payroll::ui {

using mz::Decimal;
using mz::FieldFormat;
using mz::FormField;

namespace {

const QString kWarning = QStringLiteral(" Opozorilo!");

// Codes with hours on the first tab and the days they come to.
struct HoursCode {
    const char *code;
    // A pointer to member, so that one loop in formDaysAndBenefits() can fill the days of every
    // code listed. The hours come from findPayCode(), whose result is dereferenced at once: list
    // only codes it knows.
    Days F_ObracunVudar::Local::*days;
};
using L = F_ObracunVudar::Local;
const HoursCode kGeneral[] = {
    {"001", &L::K001_DNI}, {"002", &L::K002_DNI}, {"003", &L::K003_DNI}, {"004", &L::K004_DNI},
    {"006", &L::K006_DNI}, {"007", &L::K007_DNI}, {"008", &L::K008_DNI}, {"009", &L::K009_DNI},
    {"010", &L::K010_DNI}, {"011", &L::K011_DNI}, {"012", &L::K012_DNI}, {"020", &L::K020_DNI},
};

// Accepting one of these runs the provisional amounts again.
const char *const kRefreshing[] = {
    "K001_URE", "K002_URE", "K003_URE", "K004_URE", "K006_URE", "K007_URE", "K008_URE", "K009_URE", "K010_URE",
    "K011_URE", "K020_URE", "K040_URE", "K041_URE", "K042_URE", "K043_URE", "K060_URE", "K061_URE", "K062_URE",
    "K063_URE", "K064_URE", "K065_URE", "K066_URE", "K067_KOEFICIENT", "K067", "K028", "K198", "K199", "K200",
    "K301", "K401", "K402", "K044", "K045", "K026", "K026_VNOS", "K076", "STEVILOPREVOZOVNADELO",
    "STEVILOMALIC", "STEVILODNEVNIC", "STEVILOPOLDNEVNIC", "STEVILOZNIZANIHDNEVNIC", "STEVILOKILOMETROV",
    "K000", "K000A", "K000B", "K000C", "K000CH", "K000D", "K000E", "K000F", "K000G", "K000H",
};

// Amounts with a "Uredba" limit and the companion that takes the excess.
struct Limited {
    const char *field;
    const char *companion;
    // Points into the settings and not at a value, so checkLimit() uses the limit held in
    // LOC.settings at the time of the check.
    mz::Fixed<11, 2> data::settings::CalculationSettings::*limit;
};
// fieldAccepted() and checkLimits() both go by this table. An amount without a line here, such as
// K084, is taken as typed.
const Limited kLimited[] = {
    {"K081", "K051", &data::settings::CalculationSettings::nagrada10},
    {"K082", "K052", &data::settings::CalculationSettings::nagrada20},
    {"K083", "K053", &data::settings::CalculationSettings::nagrada30},
    {"K085", "K055", &data::settings::CalculationSettings::solidarnost},
};

bool isOneOf(const QString &name, const auto &list)
{
    // Whole names are compared, so K067 and K067_KOEFICIENT each need an entry of their own.
    for (const char *n : list)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// A pay code's prompt, the code list's text as long as the clerk wrote it there: on one
// line where the form's columns have room for it, on two or more where a small frame
// leaves them less, never cut.
class CodePrompt : public QLabel {
public:
    CodePrompt(const QString &text, QWidget *parent) : QLabel(text, parent) { setWordWrap(true); }

    // A wrapping QLabel would by itself propose a narrower, folded shape. Asking for the full
    // width of one line makes the layout break the prompt only when it is short of room.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // The rectangle is over a million pixels wide, so the text is measured unbroken.
        // Qt::TextShowMnemonic keeps a & that marks a shortcut from counting towards the width;
        // margin() is added twice, for the left and the right side.
        const int oneLine = fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 1 << 10), Qt::TextShowMnemonic, text()).width()
                          + m.left() + m.right() + 2 * margin();
        return {oneLine, heightForWidth(oneLine)};
    }
};

QString amount(const Decimal &d, int places = 2) { return d.toDisplay(places); }
QString whole(qint64 n) { return QString::number(n); }

// ---- the layout ---------------------------------------------------------------------
//
// Every cell of the form in a grid of label-and-editor pairs, in the order the clerk
// moves through them: Tab and Enter follow this order.

// How the clerk meets a field.
enum class Mode : quint8 {
    // Shown, Note and NetToGross cells carry this value too, without effect: place() looks at the
    // mode of Field and Code cells only.
    Input,
    // Does not close the field to typing: place() calls skip() here and not readOnly().
    Skip,          // Tab and Enter pass it by
    ReadOnly,      // worked out by the calculation
    WorkerLookup,  // passed by, the worker's code with the look-up of the workers
};

enum class What : quint8 {
    Field,        // a field of the row
    Code,         // a pay code's amount; its prompt is the code's text in the code list
    Shown,        // a value shown only, by its name
    Note,         // a line of text over two cells
    NetToGross,   // the button working the gross out of the net amount
};

using ShownText = QString (*)(const L &, mz::Context &);

// Holds bare pointers and copies no text, so name and label must point at text that lives as long
// as the tables, as string literals do. Only the button's cell has no name; place() turns a null
// into an empty string.
struct Cell {
    What what;
    const char *name;     // the field, the pay code ("001"), the shown value or the note's text
    const char *label;    // a code's prompt until the code list's text replaces it
    // A cell with col 2 takes grid columns 4 and 5: the label goes to col * 2, the editor to col *
    // 2 + 1.
    int row, col;         // col counts label-and-editor pairs
    Mode mode = Mode::Input;
    ShownText text = nullptr;
};

// Takes the label first, as it reads on the form, while Cell holds the name first; the swap is
// made here.
constexpr Cell at(const char *label, const char *field, int row, int col, Mode mode = Mode::Input)
{
    return {What::Field, field, label, row, col, mode};
}
// Without a label the prompt starts as the code and a colon, "001:". A label given is a starting
// text too: setPrompts() writes over it when the code is in payCodes().
constexpr Cell codeAt(const char *code, int row, int col, Mode mode = Mode::Input, const char *label = nullptr)
{
    return {What::Code, code, label, row, col, mode};
}
constexpr Cell shownAt(const char *label, const char *name, ShownText text, int row, int col)
{
    return {What::Shown, name, label, row, col, Mode::Input, text};
}
constexpr Cell noteAt(const char *text, int row, int col) { return {What::Note, text, nullptr, row, col}; }

// The member is a template argument and not a capture, so each instance is a plain function that
// fits ShownText. places sets the decimals: 7 for VREDNOSTTOCKE, 1 for the days, 2 for the
// percents.
template <auto member, int places = 2>
QString local(const L &l, mz::Context &)
{
    return amount(l.*member, places);
}
// Reads the DELAVCI buffer, which recalculate() fills through fetchWorker() before updateShown()
// calls this.
template <auto member>
QString ofWorker(const L &, mz::Context &c)
{
    return whole(c.buf<DELAVCI>().*member);
}

// The sick-pay percents are the settings' ("Nastavitve plač", tab "2 Bolniške"), each by
// the label it has there; the form shows them and takes none typed.
QString sickPercentSetting(const QString &shownName)
{
    // The names must be spelt as in kSickTab. A name not found gives an empty string, by which
    // place() knows that the value needs no tip; the labels are quoted to the clerk, so they must
    // follow the settings window's wording.
    static const struct { const char *name, *label; } settings[] = {
        {"LOC:PROCENTBOLNISKEDO1", "Bolniška do 30 dni (1):"},
        {"LOC:PROCENTBOLNISKEDO2", "Bolniška do 30 dni (2):"},
        {"LOC:PROCENTBOLNISKEDO3", "Bolniška do 30 dni (3):"},
        {"LOC:PROCENTBOLNISKENAD1", "Procent bolniške nad 30 (1):"},
        {"LOC:PROCENTBOLNISKENAD2", "Procent bolniške nad 30 (2):"},
        {"LOC:PROCENTBOLNISKENAD3", "Procent bolniške nad 30 (3):"},
    };
    for (const auto &s : settings)
        if (shownName == QLatin1String(s.name))
            return QString::fromUtf8(s.label);
    return {};
}

// A value the settings decide (shown only, as the form's other worked-out values): its
// tip says where it is changed.
void showSetBySettings(QLineEdit *e, const QString &settingLabel)
{
    // chopped(1) drops the colon that ends each label, so "Bolniška do 30 dni (1):" is quoted
    // without it.
    e->setToolTip(QStringLiteral("Procent določa nastavitev »%1« (Šifranti › Plače › Nastavitve programa, zavihek "
                                 "»2 Bolniške«); tu ga ni mogoče spremeniti.")
                      .arg(settingLabel.chopped(1)));
}

const char kHolidayNote[] = "Osnova za dohodnino regresa je : ( PLAČA + 1/12 REGRESA )";

// Above the tabs.
const Cell kHead[] = {
    at("Delavec:", "ID", 0, 0, Mode::WorkerLookup),
    at("BOD:", "BOD", 1, 0, Mode::Skip),
    shownAt("Pogodba BTO:", "DEL:POGODBABTO",
            [](const L &, mz::Context &c) { return amount(c.buf<DELAVCI>().POGODBABTO); }, 1, 1),
    at("Procent olajšave:", "PROCENTOLAJSAVE", 1, 2),
    at("Opravljeno št. ur:", "STEVILOUR", 2, 0, Mode::ReadOnly),
    shownAt("Ur v mesecu:", "PLA:STEVILOUR", [](const L &, mz::Context &c) { return whole(c.buf<PLACA>().STEVILOUR); },
            2, 1),
    at("Urna postavka:", "URNAPOSTAVKA", 2, 2, Mode::ReadOnly),
    at("Prispevki na plačo:", "PRISPEVKINAPLACO", 3, 0, Mode::ReadOnly),
    at("Prispevki iz plače:", "PRISPEVKIIZPLACE", 3, 1, Mode::ReadOnly),
    at("Neto:", "NETO", 3, 2, Mode::Skip),
    at("Nakazilo:", "NAKAZILO", 4, 0, Mode::ReadOnly),
    at("Osebna ocena:", "OSEBNAOCEN", 4, 1),
    at("Norma:", "NORMA", 4, 2),
    at("Točke nadomeščanje:", "TOCKENADOMESCANJE", 5, 0),
    at("Število otrok:", "STEVILOOTROK", 5, 1, Mode::Skip),
    at("&Neto plača:", "VNOSNETO", 5, 2),
    at("Delovna doba let:", "DELOVNADOBALET", 6, 0),
    at("mesecev:", "DELOVNADOBAMESECEV", 6, 1),
    shownAt("Vrednost točke:", "LOC:VREDNOSTTOCKE", local<&L::VREDNOSTTOCKE, 7>, 6, 2),
    at("Znesek olajšave:", "ZNESEKOLAJSAVE", 7, 0, Mode::ReadOnly),
    at("Znesek olajšave:", "ZNESEKOLAJSAVEOTROK", 7, 1, Mode::ReadOnly),
    at("Dodatna olajšava:", "ZNESEKDODATNEOLAJSAVE", 7, 2, Mode::ReadOnly),
    shownAt("Leto:", "GLO:LETO", [](const L &, mz::Context &) { return whole(GLO::LETO.get()); }, 8, 0),
    shownAt("Mesec:", "GLO:MESEC", [](const L &, mz::Context &) { return whole(GLO::MESEC.get()); }, 8, 1),
};

// "Splošno (F5)": a code's hours, their days and its amount on each row.
const Cell kGeneralTab[] = {
    at("Ure redno delo:", "K001_URE", 0, 0),
    shownAt("Dni:", "LOC:K001_DNI", local<&L::K001_DNI, 1>, 0, 1),
    codeAt("001", 0, 2),
    at("Ure na čakanju:", "K002_URE", 1, 0),
    shownAt("Dni:", "LOC:K002_DNI", local<&L::K002_DNI, 1>, 1, 1),
    codeAt("002", 1, 2),
    at("Ure nadomeščanje:", "K003_URE", 2, 0),
    shownAt("Dni:", "LOC:K003_DNI", local<&L::K003_DNI, 1>, 2, 1),
    codeAt("003", 2, 2),
    at("Ure popoldanski dodatek:", "K004_URE", 3, 0),
    shownAt("Dni:", "LOC:K004_DNI", local<&L::K004_DNI, 1>, 3, 1),
    codeAt("004", 3, 2),
    at("Ure prazniki:", "K006_URE", 4, 0),
    shownAt("Dni:", "LOC:K006_DNI", local<&L::K006_DNI, 1>, 4, 1),
    codeAt("006", 4, 2),
    at("Ure nočni dodatek:", "K007_URE", 5, 0),
    shownAt("Dni:", "LOC:K007_DNI", local<&L::K007_DNI, 1>, 5, 1),
    codeAt("007", 5, 2),
    at("Ure praznični dodatek:", "K008_URE", 6, 0),
    shownAt("Dni:", "LOC:K008_DNI", local<&L::K008_DNI, 1>, 6, 1),
    codeAt("008", 6, 2),
    at("Ure nedeljski dodatek:", "K009_URE", 7, 0),
    shownAt("Dni:", "LOC:K009_DNI", local<&L::K009_DNI, 1>, 7, 1),
    codeAt("009", 7, 2),
    at("Ure letni dopust:", "K010_URE", 8, 0),
    shownAt("Dni:", "LOC:K010_DNI", local<&L::K010_DNI, 1>, 8, 1),
    codeAt("010", 8, 2),
    at("Ure izredni dopust:", "K011_URE", 9, 0),
    shownAt("Dni:", "LOC:K011_DNI", local<&L::K011_DNI, 1>, 9, 1),
    codeAt("011", 9, 2),
    at("Ure pavza:", "K012_URE", 10, 0),
    shownAt("Dni:", "LOC:K012_DNI", local<&L::K012_DNI, 1>, 10, 1),
    codeAt("012", 10, 2),
    at("Ure neplačani izostanek:", "K020_URE", 11, 0),
    shownAt("Dni:", "LOC:K020_DNI", local<&L::K020_DNI, 1>, 11, 1),
    codeAt("020", 11, 2),
    codeAt("021", 12, 2),
    codeAt("025", 13, 2),
};

// "Bolniške (F6)": the sick leave's hours, base and per cent by code.
const Cell kSickTab[] = {
    codeAt("069", 0, 0),
    at("Ure (060):", "K060_URE", 1, 0),
    at("Osnova (060):", "K060_OSNOVA", 1, 1),
    shownAt("%:", "LOC:PROCENTBOLNISKEDO1", local<&L::PROCENTBOLNISKEDO1>, 1, 2),
    codeAt("060", 1, 3),
    at("Ure (061):", "K061_URE", 2, 0),
    at("Osnova (061):", "K061_OSNOVA", 2, 1),
    shownAt("%:", "LOC:PROCENTBOLNISKEDO2", local<&L::PROCENTBOLNISKEDO2>, 2, 2),
    codeAt("061", 2, 3),
    at("Ure (062):", "K062_URE", 3, 0),
    at("Osnova (062):", "K062_OSNOVA", 3, 1),
    shownAt("%:", "LOC:PROCENTBOLNISKEDO3", local<&L::PROCENTBOLNISKEDO3>, 3, 2),
    codeAt("062", 3, 3),
    at("Ure (063):", "K063_URE", 4, 0),
    at("Osnova (063):", "K063_OSNOVA", 4, 1),
    shownAt("%:", "LOC:PROCENTBOLNISKENAD1", local<&L::PROCENTBOLNISKENAD1>, 4, 2),
    codeAt("063", 4, 3),
    at("Ure (064):", "K064_URE", 5, 0),
    at("Osnova (064):", "K064_OSNOVA", 5, 1),
    shownAt("%:", "LOC:PROCENTBOLNISKENAD2", local<&L::PROCENTBOLNISKENAD2>, 5, 2),
    codeAt("064", 5, 3),
    at("Ure (065):", "K065_URE", 6, 0),
    at("Osnova (065):", "K065_OSNOVA", 6, 1),
    shownAt("%:", "LOC:PROCENTBOLNISKENAD3", local<&L::PROCENTBOLNISKENAD3>, 6, 2),
    codeAt("065", 6, 3),
    at("Ure (066):", "K066_URE", 7, 0),
    codeAt("066", 7, 3),
    at("Koeficienta:", "K067_KOEFICIENT", 8, 0),
    codeAt("091", 9, 0),
    codeAt("067", 9, 3),
};

// "Ostalo (F7)"
const Cell kOtherTab[] = {
    at("Minulo delo:", "MINULODELOPROCENT", 0, 0, Mode::ReadOnly),
    at("Stalnost:", "STALNOSTPROCENT", 0, 1, Mode::ReadOnly),
    codeAt("028", 1, 0),
    codeAt("030", 1, 1),
    codeAt("031", 1, 2),
    codeAt("033", 2, 0),
    codeAt("035", 2, 1),
    at("Ure (040):", "K040_URE", 3, 0),
    codeAt("040", 3, 1),
    at("Ure (041):", "K041_URE", 4, 0),
    codeAt("041", 4, 1),
    at("Ure (042):", "K042_URE", 5, 0),
    codeAt("042", 5, 1),
    at("Ure (043):", "K043_URE", 6, 0),
    codeAt("043", 6, 1),
    codeAt("195", 7, 0, Mode::Skip),
    codeAt("196", 7, 1, Mode::Skip),
    codeAt("197", 7, 2, Mode::Skip),
    codeAt("198", 8, 0),
    codeAt("199", 8, 1),
    codeAt("200", 8, 2),
    codeAt("301", 9, 0),
    codeAt("401", 9, 1),
    codeAt("402", 9, 2),
    codeAt("044", 10, 0),
    codeAt("045", 10, 1),
    codeAt("046", 10, 2),
    at("Davek na plače:", "DAVEKNAPLACE", 11, 0, Mode::ReadOnly),
    at("Krediti:", "KREDIT", 11, 1, Mode::ReadOnly),
    at("Neto znesek:", "K047_NETO", 12, 0),
    codeAt("047", 12, 1),
    shownAt("Faktor:", "GLO:FAKTOR_NETO_BRUTO",
            [](const L &, mz::Context &) { return amount(GLO::FAKTOR_NETO_BRUTO.get(), 5); }, 12, 2),
    {What::NetToGross, nullptr, nullptr, 12, 3},
};

// "Regres (F8)"
const Cell kHolidayTab[] = {
    codeAt("026", 0, 0, Mode::Input, "Bruto znesek regresa:"),
    at("Drugi del regresa:", "K026_VNOS", 1, 0),
    at("Znesek prvega dela regresa:", "REGRESENABOD", 2, 0),
    at("Znesek plače:", "PLACAENABOD", 3, 0),
    at("Prispevki plače:", "PLACAENAPRISPEVKI", 4, 0),
    at("Dohodnina plače:", "PLACAENADOHODNINA", 5, 0),
    codeAt("195", 6, 0, Mode::Skip, "Osnova za dohodnino:"),
    at("Procent davka regres:", "REGRESPROCENTDAVKA", 7, 0),
    codeAt("196", 8, 0, Mode::Skip, "Dohodnina:"),
    noteAt(kHolidayNote, 9, 0),
};

// "Dodatki (F9)": each allowance's amount beside what it is worked out from, then
// the "Uredba" amounts beside what is paid over them.
const Cell kAllowancesTab[] = {
    codeAt("070", 0, 0, Mode::Skip),
    at("Število prevozov na &delo:", "STEVILOPREVOZOVNADELO", 0, 1),
    at("Prevoz na delo &KM:", "PREVOZNADELOKM", 0, 2),
    at("Vneseni znesek prevoza:", "K070_VNOS", 1, 1),
    codeAt("071", 2, 0, Mode::Skip),
    at("Število malic:", "STEVILOMALIC", 2, 1),
    at("Vneseni znesek malice:", "K071_VNOS", 3, 1),
    codeAt("072", 4, 0, Mode::Skip),
    at("Število dnevnic:", "STEVILODNEVNIC", 4, 1),
    codeAt("073", 5, 0, Mode::Skip),
    at("Število poldnevnic:", "STEVILOPOLDNEVNIC", 5, 1),
    codeAt("074", 6, 0, Mode::Skip),
    at("Število znižanih dnevnic:", "STEVILOZNIZANIHDNEVNIC", 6, 1),
    codeAt("075", 7, 0, Mode::Skip),
    at("Število kilometrov:", "STEVILOKILOMETROV", 7, 1),
    codeAt("076", 8, 0),
    codeAt("080", 8, 1),
    noteAt("Zneski nad uredbo - obračuna se dohodnina in prispevki", 9, 1),
    codeAt("081", 10, 0),
    codeAt("051", 10, 1),
    codeAt("082", 11, 0),
    codeAt("052", 11, 1),
    codeAt("083", 12, 0),
    codeAt("053", 12, 1),
    codeAt("084", 13, 0),
    codeAt("054", 13, 1),
    codeAt("085", 14, 0),
    codeAt("055", 14, 1),
    codeAt("086", 15, 0),
};

// "Podatki": what the calculation worked out, and the worker's leave.
const Cell kDataTab[] = {
    at("Obračunan BOD:", "BOD_OBRACUN", 0, 0, Mode::ReadOnly),
    at("Neizplačana razlika do min. plače:", "NEIZPLACANARAZLIKA", 1, 0, Mode::ReadOnly),
    at("Neizplačana razlika - prispevki:", "NEIZPLACANARAZLIKAPRISPEVKI", 2, 0, Mode::ReadOnly),
    at("Odbitki:", "ODBITKI", 3, 0, Mode::ReadOnly),
    at("Neplačana odsotnost:", "NEPLACANAODSOTNOST", 4, 0, Mode::ReadOnly),
    at("Neplačana odsotnost - prispevki:", "NEPLACANAODSOTNOSTPRISPEVKI", 5, 0, Mode::ReadOnly),
    at("Ostali dodatki:", "OSTALIDODATKI", 6, 0, Mode::ReadOnly),
    at("Refundacija:", "REFUNDACIJA", 7, 0, Mode::ReadOnly),
    at("Prispevki iz BOD brez refundacije:", "PRISPEVKIIZPLACEREFUNDACIJA", 8, 0, Mode::ReadOnly),
    at("Dohodnina brez refundacije:", "DOHODNINA_BREZ_REFUNDACIJE", 9, 0, Mode::ReadOnly),
    at("Razred davka na plače:", "SIFRADAVKANAPLACE", 10, 0, Mode::ReadOnly),
    at("Osnova Davek Na Vudar:", "OSNOVADAVEKNAPLACE", 11, 0, Mode::ReadOnly),
    at("Davek Na Vudar:", "DAVEKNAPLACE", 12, 0, Mode::ReadOnly),
    shownAt("Letni dopust:", "DEL:DOPUST", ofWorker<&DELAVCI::DOPUST>, 0, 1),
    shownAt("Porabljen dopust:", "DEL:DOPUSTPORABLJEN", ofWorker<&DELAVCI::DOPUSTPORABLJEN>, 1, 1),
    shownAt("Preostali dopust:", "DEL:DOPUSTNAVOLJO", ofWorker<&DELAVCI::DOPUSTNAVOLJO>, 2, 1),
    shownAt("Dopust prenos:", "DEL:DOPUSTPRENOS", ofWorker<&DELAVCI::DOPUSTPRENOS>, 3, 1),
    codeAt("190", 5, 1, Mode::Skip),
    codeAt("191", 6, 1, Mode::Skip),
    codeAt("192", 7, 1, Mode::Skip),
};

// "Bonitete (F4)": the benefits and their sum.
const Cell kBenefitsTab[] = {
    codeAt("000", 0, 0),
    at("Boniteta - a) uporaba osebnega vozila:", "K000A", 1, 0),
    at("Boniteta - b) nastanitev:", "K000B", 2, 0),
    at("Boniteta - c) posojilo brez obresti ali z nižjimi obrestmi:", "K000C", 3, 0),
    at("Boniteta - č) popust pri nakupu blaga in storitev:", "K000CH", 4, 0),
    at("Boniteta - d) izobraževanje delavca ali družinskega člana:", "K000D", 5, 0),
    at("Boniteta - e) zavarovalne premije:", "K000E", 6, 0),
    at("Boniteta - f) darila:", "K000F", 7, 0),
    at("Boniteta - g) pravica do nakupa delnic:", "K000G", 8, 0),
    at("Boniteta - h) drugo:", "K000H", 9, 0),
};

// The tabs in the order of F_ObracunVudar::TabIndex.
struct Tab {
    const char *title;
    // 0 for a tab whose title names no key, as "Podatki".
    int key;
    std::span<const Cell> cells;
};
// init() hides, disables and selects tabs by the TabIndex constants. A row moved here without the
// same move in the enum would make it act on the wrong tab.
const Tab kTabs[] = {
    {"Splošno (F5)", Qt::Key_F5, kGeneralTab},
    {"Bolniške (F6)", Qt::Key_F6, kSickTab},
    {"Ostalo (F7)", Qt::Key_F7, kOtherTab},
    {"Regres (F8)", Qt::Key_F8, kHolidayTab},
    {"Dodatki (F9)", Qt::Key_F9, kAllowancesTab},
    {"Podatki", 0, kDataTab},
    {"Bonitete (F4)", Qt::Key_F4, kBenefitsTab},
};


} // namespace

// The base form is given the context's OBRACUN buffer, and the casts of record() to OBRACUN in the
// methods below rest on that. Only the widgets are made here; settings and data wait for init().
F_ObracunVudar::F_ObracunVudar(mz::Context &ctx, QWidget *parent)
    : Form(QStringLiteral("F_ObracunVudar"), ctx, ctx.buf<OBRACUN>(), parent)
{
    build();
}

QString F_ObracunVudar::holidayNote()
{
    return QString::fromUtf8(kHolidayNote);
}

// ---- building ---------------------------------------------------------------------

QGridLayout *F_ObracunVudar::grid(QWidget *page)
{
    // One grid for each page, made on first use and kept in grids_, so that all the cells of a
    // page line up in the same columns.
    if (QGridLayout *g = grids_.value(page))
        return g;
    auto *box = new QWidget(page);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    // The page must have a QFormLayout. The box with the grid goes in as a single row across it,
    // and put() then moves the fields out of the form layout into that grid.
    qobject_cast<QFormLayout *>(page->layout())->addRow(box);
    grids_.insert(page, g);
    return g;
}

// put() finds the page from the field's editor, but shown values, notes and the button have no
// field to ask and go by page_. A tab must therefore be opened here before its cells are placed.
void F_ObracunVudar::newTab(const QString &title, int key) { page_ = addTab(title, key); }

// Lets the base form create the field in its usual form layout, then moves the label and the row
// widget into the grid cell. The field itself stays the base form's, with its editor and name
// unchanged.
FormField &F_ObracunVudar::put(const QString &label, const QString &fieldName, int row, int col)
{
    FormField &f = addField(label, fieldName);
    QWidget *rowWidget = f.editor()->parentWidget();
    QWidget *page = rowWidget->parentWidget();
    // The cells above the tabs are placed before the first newTab(), when page_ is still empty, so
    // the first field supplies it. That is why kHead has to begin with a field and not with a
    // shown value.
    if (!page_)
        page_ = page;
    auto *fl = qobject_cast<QFormLayout *>(page->layout());
    int r = -1;
    QFormLayout::ItemRole role;
    fl->getWidgetPosition(rowWidget, &r, &role);
    // Read before the row is taken out, while the form layout can still find the label by its row.
    QWidget *labelWidget = fl->itemAt(r, QFormLayout::LabelRole)->widget();
    // takeRow() removes the row but leaves its widgets alive, and hands the two layout items to
    // the caller. Deleting the items does not delete the label or the editor, which go into the
    // grid next.
    const QFormLayout::TakeRowResult taken = fl->takeRow(r);
    delete taken.labelItem;
    delete taken.fieldItem;
    QGridLayout *g = grid(page);
    g->addWidget(labelWidget, row, col * 2);
    g->addWidget(rowWidget, row, col * 2 + 1);
    f.editor()->setMinimumWidth(90);   // the row itself keeps room for a looked-up name
    return f;
}

// The field is named K and the code, so "026" places K026. The plain label that put() made is then
// exchanged for a CodePrompt, since the text from the code list can be long, and the prompt is
// remembered for setPrompts().
FormField &F_ObracunVudar::code(const QString &code, int row, int col, const QString &label)
{
    FormField &f = put(label.isEmpty() ? code + QLatin1Char(':') : label, QStringLiteral("K") + code, row, col);
    if (QLabel *plain = labelOf(f)) {
        auto *prompt = new CodePrompt(plain->text(), plain->parentWidget());
        // The buddy is taken over before the old label goes, or the shortcut in the prompt would
        // no longer lead to the editor.
        prompt->setBuddy(plain->buddy());
        // replaceWidget() returns the old label's layout item, which is the caller's to delete;
        // the label itself is deleted separately. The prompt takes the same cell, so labelOf()
        // finds it from now on.
        delete plain->parentWidget()->layout()->replaceWidget(plain, prompt);
        delete plain;
    }
    // Codes 195 and 196 stand on both "Ostalo" and "Regres". The second prompt is kept as "195#2",
    // so both get their text; a third placing of a code would push the second out of the map.
    if (!prompts_.contains(code))
        prompts_.insert(code, labelOf(f));
    else
        prompts_.insert(code + QStringLiteral("#2"), labelOf(f));
    return f;
}

QLineEdit *F_ObracunVudar::showValue(const QString &label, const QString &name, std::function<QString()> text, int row,
                                int col)
{
    // Goes to the page set last, so it needs page_ to be set already.
    QGridLayout *g = grid(page_);
    auto *l = new QLabel(label, g->parentWidget());
    auto *e = new QLineEdit(g->parentWidget());
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setObjectName(name);
    e->setMinimumWidth(90);
    // Passed by with Tab and Enter: there is nothing to type in it.
    mz::Window::setSkipped(e, true);
    g->addWidget(l, row, col * 2);
    g->addWidget(e, row, col * 2 + 1);
    // A function is kept and not a text: updateShown() calls it anew each time, so the value
    // follows the buffers and LOC. Names must differ, as a second value of the same name would
    // take the place of the first.
    shown_.insert(name, Shown{e, std::move(text)});
    shownOrder_ << name;
    return e;
}

QLabel *F_ObracunVudar::labelOf(FormField &f) const
{
    QWidget *rowWidget = f.editor()->parentWidget();
    auto *g = qobject_cast<QGridLayout *>(rowWidget->parentWidget()->layout());
    // No grid above the field means that put() has not moved it, and then there is no label to
    // find by position.
    if (!g)
        return nullptr;
    const int i = g->indexOf(rowWidget);
    int r, c, rs, cs;
    g->getItemPosition(i, &r, &c, &rs, &cs);
    // The label stands one column to the left because put() places the pair at col * 2 and col * 2
    // + 1. A CodePrompt is a QLabel as well, so the cast finds either kind.
    QLayoutItem *item = g->itemAtPosition(r, c - 1);
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

// Turns the tables into widgets, first the cells above the tabs and then each tab with its own.
// Order matters twice: page_ must be right for each cell, and the order of the fields becomes the
// order of Tab and Enter.
void F_ObracunVudar::build()
{
    const auto place = [this](const Cell &cell) {
        const QString name = QString::fromUtf8(cell.name ? cell.name : "");
        const QString label = QString::fromUtf8(cell.label ? cell.label : "");
        switch (cell.what) {
        case What::Field:
        case What::Code: {
            FormField &f = cell.what == What::Field ? put(label, name, cell.row, cell.col)
                                                    : code(name, cell.row, cell.col, label);
            switch (cell.mode) {
            case Mode::Input: break;
            case Mode::Skip: f.skip(); break;
            case Mode::ReadOnly: f.readOnly(); break;
            case Mode::WorkerLookup:
                // Passed by for an existing row, whose worker is settled; init() lifts the skip
                // when a row is added.
                f.skip().lookup(QStringLiteral("VALDELAVEC"), ctx().buf<DELAVCI>(), DELAVCI::KEY_SIFRA,
                                QStringLiteral("IME"), false);
                break;
            }
            break;
        }
        case What::Shown: {
            // The pointer is copied out of the cell for the closure to hold. LOC and the context
            // are read when it is called, not now, since no settings or record have been loaded
            // yet.
            const ShownText text = cell.text;
            QLineEdit *e = showValue(label, name, [this, text] { return text(LOC, ctx()); }, cell.row, cell.col);
            if (const QString setting = sickPercentSetting(name); !setting.isEmpty())
                showSetBySettings(e, setting);
            break;
        }
        case What::Note:
            // One row high and two grid columns wide, the room of a label and its editor.
            grid(page_)->addWidget(new QLabel(name, grid(page_)->parentWidget()), cell.row, cell.col * 2, 1, 2);
            break;
        case What::NetToGross:
            netToGross_ = new QPushButton(QStringLiteral("Neto → bruto"), grid(page_)->parentWidget());
            netToGross_->setToolTip(QStringLiteral("Bruto znesek iz neto zneska s faktorjem"));
            grid(page_)->addWidget(netToGross_, cell.row, cell.col * 2);
            connect(netToGross_, &QPushButton::clicked, this, &F_ObracunVudar::pressNetToGross);
            break;
        }
    };
    for (const Cell &cell : kHead)
        place(cell);
    for (const Tab &tab : kTabs) {
        newTab(QString::fromUtf8(tab.title), tab.key);
        for (const Cell &cell : tab.cells)
            place(cell);
    }

    // Tab and Enter in the order the fields were laid out.
    const QList<FormField *> all = fields();
    // Starts at 1 because each field is chained to the one before it: for three fields the pairs
    // are first to second, then second to third.
    for (int i = 1; i < all.size(); ++i)
        QWidget::setTabOrder(all[i - 1]->editor(), all[i]->editor());
}

// ---- opening ----------------------------------------------------------------------

void F_ObracunVudar::setPrompts()
{
    for (const PayCode &c : payCodes()) {
        const QString text = mz::rightTrimmed(S_KODEPLAC_OPIS(ctx(), c.code));
        // Tries both keys, since a code placed twice has its second prompt under "#2". A code in
        // the list but not on the form has neither and is passed over.
        for (const QString &key : {c.code, c.code + QStringLiteral("#2")})
            if (QLabel *l = prompts_.value(key))
                l->setText(text);
    }
}

// Read-only and greyed out, so the clerk sees that the value is not for typing, and the search for
// the first field at the end of init() goes past it.
void F_ObracunVudar::disable(const QString &name)
{
    FormField &f = field(name);
    f.readOnly(true);
    f.editor()->setEnabled(false);
}

void F_ObracunVudar::hideField(const QString &name)
{
    // Hiding the row leaves the editor enabled. It is the read-only mark that makes the focus
    // search at the end of init() pass this field by.
    FormField &f = field(name);
    f.readOnly(true);
    f.editor()->parentWidget()->hide();
    if (QLabel *l = labelOf(f))
        l->hide();
}

// Reads what the row depends on first, then lets the base form open the row, and last closes or
// hides fields and tabs. It returns false when the form is not to stay open, which includes a
// deletion that went through.
bool F_ObracunVudar::init()
{
    // 1. The settings, 2. the prompts, 3. the month's header: read before the row shows.
    // A setting the form cannot read keeps the row from opening: its amounts would be
    // worked out with it as 0. Deleting a row needs none.
    try {
        LOC.settings = data::settings::readCalculationSettings(data::settings::SettingReader::WorkerForm);
    } catch (const data::settings::UnreadableSettings &e) {
        // The base init() has not run yet, so the request is read from GlobalRequest. A deletion
        // goes on with the settings LOC already holds.
        if (ctx().GlobalRequest != mz::DeleteRecord) {
            takeRequest();
            mz::message(this, QStringLiteral(" Opozorilo!"), e.text(), mz::MessageIcon::Warning);
            finish(mz::RequestCancelled);
            return false;
        }
    }
    // Copied into members of their own because the shown cells name members of Local. Index 0 of
    // each array goes to the member ending in 1.
    LOC.VREDNOSTTOCKE = LOC.settings.vrednostTocke;
    LOC.PROCENTBOLNISKEDO1 = LOC.settings.bolniskaDo[0];
    LOC.PROCENTBOLNISKEDO2 = LOC.settings.bolniskaDo[1];
    LOC.PROCENTBOLNISKEDO3 = LOC.settings.bolniskaDo[2];
    LOC.PROCENTBOLNISKENAD1 = LOC.settings.bolniskaNad[0];
    LOC.PROCENTBOLNISKENAD2 = LOC.settings.bolniskaNad[1];
    LOC.PROCENTBOLNISKENAD3 = LOC.settings.bolniskaNad[2];
    netMode_ = GLO::NETOIZRACUN.get() != 0;
    PLACA &pla = ctx().buf<PLACA>();
    try {
        setPrompts();
        // Without a header the buffer is emptied, so that the amounts and the tabs do not follow a
        // header read earlier.
        if (!fetchHeader(ctx(), GLO::LETO.get(), GLO::MESEC.get()))
            pla.clear();
    } catch (const mz::StoreError &e) {
        // The error is reported but does not stop the form: the row opens with an empty header.
        mz::errors::reportStoreError(this, threadKey(), e);
        pla.clear();
    }

    if (!Form::init()) {
        // A false result is not always a failure: a deletion is carried out inside Form::init().
        // With a row gone the sheet no longer matches its calculation, so it is marked as changed.
        if (request() == mz::DeleteRecord && response() == mz::RequestCompleted) {
            try {
                markSheetChanged(ctx().store());
            } catch (const mz::StoreError &e) {
                mz::errors::reportStoreError(this, threadKey(), e);
            }
        }
        return false;
    }
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    // A row that is only looked at keeps its stored amounts: the steps below that fill in counts
    // and amounts are left out for it.
    const bool viewing = request() == mz::ViewRecord;
    // A new row is first of all its worker's: the code is typed first, in Tab order.
    if (request() == mz::InsertRecord)
        field(QStringLiteral("ID")).skip(false);

    // 4. Amounts worked out from the hours.
    if (LOC.settings.vnosBod == 1)
        for (const PayCode &c : payCodes()) {
            if (!c.bodComputed)
                continue;
            // disable() looks the field up by name, so a code marked bodComputed needs its amount,
            // and its base where it has one, among the cells of the tables.
            disable(c.amountName());
            if (c.base)
                disable(c.baseName());
        }

    // 7., 8. Commuting and meals entered by hand (before the provisional amounts, so
    // that the commuting kilometres follow the one trip).
    if (GLO::VNOSPREVOZ.get() == 1) {
        disable(QStringLiteral("STEVILOPREVOZOVNADELO"));
        if (!viewing) {
            obr.STEVILOPREVOZOVNADELO = 1;
            // The typed amount starts from the one already in the row. With K070 at 45.00 and
            // K070_VNOS at 0 it opens at 45.00; a K070_VNOS of 30.00 stays as it is.
            if (Decimal(obr.K070_VNOS).isZero())
                obr.K070_VNOS = Decimal(obr.K070);
        }
    } else {
        hideField(QStringLiteral("K070_VNOS"));
    }
    if (GLO::VNOSMALICA.get() == 1) {
        disable(QStringLiteral("STEVILOMALIC"));
        if (!viewing) {
            // The same rule as for commuting: the count is fixed at one, and an empty K071_VNOS
            // starts from K071.
            obr.STEVILOMALIC = 1;
            if (Decimal(obr.K071_VNOS).isZero())
                obr.K071_VNOS = Decimal(obr.K071);
        }
    } else {
        hideField(QStringLiteral("K071_VNOS"));
    }

    // The second part of the holiday allowance is typed apart from the whole, which the
    // calculation works out and 026 shows.
    if (pla.TIP == HolidayAllowanceSecondPart) {
        // The whole amount stays in sight but cannot be typed; the clerk types K026_VNOS instead,
        // which the other kinds of run hide.
        field(QStringLiteral("K026")).readOnly(true);
        mz::Window::setSkipped(field(QStringLiteral("K026")).editor(), true);
    } else {
        hideField(QStringLiteral("K026_VNOS"));
    }

    // 5. The provisional amounts.
    refreshAll_ = !viewing;
    recalculate();

    // 6. The tabs by the kind of run.
    QTabWidget *t = tabs();
    // DataTab is not in the list, so on a holiday allowance run it stays visible beside
    // HolidayTab.
    const QList<int> regular = {GeneralTab, SickTab, OtherTab, AllowancesTab, BenefitsTab};
    // A regular run keeps the holiday tab in sight but closed. A kind that matches neither branch,
    // such as a management run, keeps the tabs as they were built.
    if (pla.TIP == RegularRun) {
        t->setTabEnabled(HolidayTab, false);
    } else if (pla.TIP == HolidayAllowanceRun || pla.TIP == HolidayAllowanceSecondPart) {
        t->setTabEnabled(HolidayTab, true);
        for (int i : regular) {
            t->setTabVisible(i, false);
            t->widget(i)->setEnabled(false);   // Enter does not reach a hidden tab
        }
        // The tabs before it are now hidden, so the form has to be moved to the one in use.
        t->setCurrentIndex(HolidayTab);
    }

    // 9.
    if (!netMode_)
        hideField(QStringLiteral("VNOSNETO"));

    // Needed because the steps above wrote straight into the record, past the editors.
    refresh();
    for (FormField *f : fields())
        if (!f->isReadOnly() && f->editor()->isEnabled() && !mz::Window::isSkipped(f->editor())) {
            // The first field open for typing, in layout order. That is ID for a new row, whose
            // skip was lifted above; otherwise ID and BOD are passed by and PROCENTOLAJSAVE is
            // next.
            f->editor()->setFocus(Qt::OtherFocusReason);
            break;
        }
    return true;
}

// ---- while typing ------------------------------------------------------------------

void F_ObracunVudar::fetchWorker()
{
    const OBRACUN &obr = static_cast<const OBRACUN &>(record());
    DELAVCI &del = ctx().buf<DELAVCI>();
    // Emptied first, so that a code with no worker behind it does not leave the previous worker's
    // data in the buffer. The result of the fetch needs no test for the same reason.
    del.clear();
    del.ID = obr.ID;
    try {
        ctx().store().fetch(DELAVCI::KEY_SIFRA, del);
    } catch (const mz::StoreError &) {
        // No message is given here; the form goes on with an empty worker.
        del.clear();
    }
}

void F_ObracunVudar::provisional()
{
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    // Comes first, since the amounts are worked out from the worker's buffer and the ID may have
    // just been changed.
    fetchWorker();
    formProvisionalAmounts(obr, ctx().buf<DELAVCI>(), ctx().buf<PLACA>(), LOC.settings, netMode_);
}

void F_ObracunVudar::formDaysAndBenefits()
{
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    sumBenefits(obr);
    // Needs the worker already fetched; recalculate() sees to that in both of its branches.
    // daysOf() is given this figure and the program-wide one.
    const qint32 perDay = ctx().buf<DELAVCI>().URNADAN;
    for (const HoursCode &h : kGeneral)
        LOC.*h.days = daysOf(obr.*findPayCode(QString::fromLatin1(h.code))->hours, perDay, GLO::URNADAN.get());
}

void F_ObracunVudar::updateShown()
{
    for (const QString &name : shownOrder_) {
        // Follows the order of layout. Each text is worked out again from the current buffers, so
        // this must run after the worker, the amounts and the days are up to date.
        const Shown &s = shown_[name];
        s.edit->setText(s.text());
        // Shows the start of a text too long for its box; after setText() the cursor stands at the
        // end.
        s.edit->setCursorPosition(0);
    }
}

// With the flag up it works out the provisional amounts anew; otherwise it only fetches the
// worker. Accepting K001_URE leads to the full pass, while OSEBNAOCEN, which is not in
// kRefreshing, leaves the amounts alone. Days, benefits and shown values are brought up to date
// either way.
void F_ObracunVudar::recalculate()
{
    if (refreshAll_) {
        // Lowered at once, so one raising leads to one full pass and amounts typed afterwards are
        // not worked over by the next one.
        refreshAll_ = false;
        provisional();
    } else {
        fetchWorker();
    }
    formDaysAndBenefits();
    updateShown();
}

void F_ObracunVudar::fieldAccepted(FormField &f)
{
    // Only raises the flag; the amounts wait for recalculate(), so several fields accepted before
    // it cost one pass.
    if (isOneOf(f.name(), kRefreshing))
        refreshAll_ = true;
    for (const Limited &l : kLimited)
        if (f.name() == QLatin1String(l.field)) {
            // The result is not needed here: any correction is already in the record. beforeSave()
            // uses it to keep the form open.
            checkLimit(f.name());
            break;
        }
}

// Returns true when a message was given and the pair written back, false when the amount is within
// its limit or the field has none.
bool F_ObracunVudar::checkLimit(const QString &name)
{
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    for (const Limited &l : kLimited) {
        if (name != QLatin1String(l.field))
            continue;
        const int a = obr.def().fieldIndex(QString::fromLatin1(l.field));
        const int c = obr.def().fieldIndex(QString::fromLatin1(l.companion));
        // applyLimit() works on these two copies at two decimals, and the row stays untouched
        // until they are written back below.
        mz::Fixed<11, 2> amount = obr.value(a).value<Decimal>();
        mz::Fixed<11, 2> companion = obr.value(c).value<Decimal>();
        const LimitCheck r = applyLimit(amount, companion, LOC.settings.*l.limit);
        if (r == LimitCheck::Within)
            return false;
        // Two cases lead here, a limit missing from the settings and an amount over it, each with
        // its own text.
        mz::message(this, kWarning, r == LimitCheck::NotSet ? limitNotSetText() : limitExcessText(),
                    mz::MessageIcon::Question, mz::OkButton, mz::NoButton, true);
        obr.setValue(a, QVariant::fromValue(Decimal(amount)));
        obr.setValue(c, QVariant::fromValue(Decimal(companion)));
        return true;
    }
    return false;
}

bool F_ObracunVudar::checkLimits()
{
    bool changed = false;
    // checkLimit() must stand before the ||. The other way round, the first correction would make
    // the rest be skipped, and later amounts would go unchecked.
    for (const Limited &l : kLimited)
        changed = checkLimit(QString::fromLatin1(l.field)) || changed;
    return changed;
}

void F_ObracunVudar::pressNetToGross()
{
    // The button is not disabled for viewing, so a press is turned away here before it can change
    // the row.
    if (!isOpen() || request() == mz::ViewRecord)
        return;
    FormField &net = field(QStringLiteral("K047_NETO"));
    // Takes over the net amount still in the editor, so the gross is worked out from what the
    // clerk sees. If the field is not accepted, nothing is worked out.
    if (!acceptField(net))
        return;
    netToGross(static_cast<OBRACUN &>(record()), GLO::FAKTOR_NETO_BRUTO.get());
    refresh();
}

// ---- confirming --------------------------------------------------------------------

bool F_ObracunVudar::beforeSave()
{
    // An amount over its limit typed just before F2 is caught here: corrected and
    // shown, and the form stays open for a look before it is confirmed again.
    if (checkLimits()) {
        refresh();
        return false;
    }
    OBRACUN &obr = static_cast<OBRACUN &>(record());
    // A name already in the row stays, even if the worker's record now has another; only an empty
    // one is filled, from the worker fetched last.
    if (mz::rightTrimmed(obr.IME).isEmpty())
        obr.IME = ctx().buf<DELAVCI>().IME;
    return true;
}

void F_ObracunVudar::afterSave()
{
    try {
        // The amounts may now differ from the last calculation, so the sheet must not count as
        // calculated any more. The row is already saved at this point, and an error here is
        // reported without undoing that.
        markSheetChanged(ctx().store());
    } catch (const mz::StoreError &e) {
        mz::errors::reportStoreError(this, threadKey(), e);
    }
}

} // namespace payroll::ui
