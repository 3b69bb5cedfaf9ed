/*
 * Puts REK2 fields on a form's current tab from a short list of field names. The caller decides
 * the order, the rows and any label of its own, while one constant table supplies each field's
 * format and usual label. addLineFields looks up each name through lineOf, adds the field, and on
 * request sets a tip that tipOf makes from the label shown. Forms that add the same field
 * therefore show it in the same format.
 */
#include "taxreturns/rek2/ui/linefields.h"

#include <QWidget>
#include <cstring>

namespace taxreturns::rek2::ui {

namespace {

using mz::FieldFormat;

// The name is both the key lineOf compares, case included, and the name the form gets for the
// field.
struct Line {
    const char *field;
    const char *label;   // UTF-8
    FieldFormat format;
};

// Rates and amounts of a line share its label.
constexpr Line kLines[] = {
    {"REK2_010", "010 Vrsta dohodka:", FieldFormat::Text},
    {"REK2_011", "011 Izplačilo za mesec/leto :", FieldFormat::Text},
    {"REK2_012", "012 Datum izplačila :", FieldFormat::Date},
    {"REK2_012A", "012a Datum plačila davkov:", FieldFormat::Date},
    {"REK2_012B", "012b Zaporedna številka delnega plačila:", FieldFormat::Whole},
    {"REK2_013", "013 Število oseb - rezidentov:", FieldFormat::Whole},
    {"REK2_014", "014 Število oseb - nerezidentov:", FieldFormat::Whole},
    {"REK2_015A", "015a Število zavarovancev ZZ:", FieldFormat::Whole},
    {"REK2_015B", "015b Število zavarovancev PIZ:", FieldFormat::Whole},
    {"REK2_016", "016 Neto izplačilo", FieldFormat::Amount},
    {"REK2_101", "101 Dohodek", FieldFormat::Amount},
    {"REK2_102", "102 Dohodek kultura in novinarji:", FieldFormat::Amount},
    {"REK2_103", "103 Dohodek, izplačan nerezidentom:", FieldFormat::Amount},
    {"REK2_104", "104 Dohodek, od katerega ni davka", FieldFormat::Amount},
    {"REK2_105", "105 Bonitete", FieldFormat::Amount},
    {"REK2_106", "106 Normirani stroški:", FieldFormat::Amount},
    {"REK2_106_STOPNJA", "106 Normirani stroški:", FieldFormat::Percent},
    {"REK2_107", "107 Davčna osnova:", FieldFormat::Amount},
    {"REK2_108", "108 Davčna osnova - nerezidenti:", FieldFormat::Amount},
    {"REK2_109", "109 Davčna osnova - rezidenti:", FieldFormat::Amount},
    {"REK2_110", "110 Davčna osnova - zavezanci:", FieldFormat::Amount},
    {"REK2_201", "201 Davek po splošni stopnji:", FieldFormat::Amount},
    {"REK2_201_STOPNJA", "201 Davek po splošni stopnji:", FieldFormat::Percent},
    {"REK2_202", "202 Davek odbit - plačan v tujini:", FieldFormat::Amount},
    {"REK2_203", "203 Davek po znižani stopnji:", FieldFormat::Amount},
    {"REK2_203_STOPNJA", "203 Davek po znižani stopnji:", FieldFormat::Percent},
    {"REK2_204", "204 Davek po nižji stopnji:", FieldFormat::Amount},
    {"REK2_204_STOPNJA", "204 Davek po nižji stopnji:", FieldFormat::Percent},
    {"REK2_205", "205 Za plačilo:", FieldFormat::Amount},
    {"REK2_221", "221 Pokojninsko in invalidsko zavarovanje:", FieldFormat::Amount},
    {"REK2_221_STOPNJA", "221 Pokojninsko in invalidsko zavarovanje:", FieldFormat::Percent},
    {"REK2_221R", "221 TRR za plačilo:", FieldFormat::Text},
    {"REK2_222", "222 Zdravstveno zavarovanje", FieldFormat::Amount},
    {"REK2_222_STOPNJA", "222 Zdravstveno zavarovanje", FieldFormat::Percent},
    {"REK2_222R", "222 TRR za plačilo:", FieldFormat::Text},
    {"REK2_POSEBNIDAVEKOSNOVA", "Posebni davek osnova", FieldFormat::Amount},
    {"REK2_POSEBNIDAVEKSTOPNJA", "Posebni davek stopnja:", FieldFormat::Percent},
    {"REK2_POSEBNIDAVEK", "Posebni davek", FieldFormat::Amount},
};

// An unknown name is a programming error: qFatal ends the program, so nothing is returned after
// the loop. REK2_010A and REK2_205R have no entry in the table, which is why F_REK2 adds them with
// addField itself.
const Line &lineOf(const char *field)
{
    for (const Line &l : kLines)
        if (std::strcmp(l.field, field) == 0)
            return l;
    qFatal("REK-2 field %s has no line", field);
}

// The tip names the entry's line: its label without the colon.
QString tipOf(const QString &label)
{
    // Both trims matter: "011 Izplačilo za mesec/leto :" loses its colon, and then the space that
    // stood before it.
    QString t = label.trimmed();
    while (t.endsWith(u':'))
        t.chop(1);
    return t.trimmed();
}

} // namespace

void addLineFields(mz::Form &form, std::initializer_list<LineField> fields, LineTips tips)
{
    for (const LineField &f : fields) {
        const Line &line = lineOf(f.field);
        // A label from the caller replaces the table's in the caption and the tip alike; the
        // format still comes from the table.
        const QString label = QString::fromUtf8(f.label ? f.label : line.label);
        const QString name = QString::fromLatin1(f.field);
        mz::FormField &added =
            f.beside ? form.addFieldBeside(label, name, line.format) : form.addField(label, name, line.format);
        if (tips == LineTips::FromLabels)
            added.editor()->setToolTip(tipOf(label));
    }
}

} // namespace taxreturns::rek2::ui
