#pragma once
// The universal payment order (UPN) as the program fills it by machine: the form's
// frames and captions, the place and length of every field, and the texts of one
// stored order (NALOGI) in those fields. The form is 210 x 99 mm: the receipt on the
// left third, the order itself on the right.
//
// Machine filling as the banks ask it: a fixed-pitch bold face, every text left-aligned
// in its field and the amount right-aligned, dates DD.MM.YYYY, IBANs in groups of four,
// references "SI19 1234-5678"; a text longer than its field is cut to the field.
//
// A printed form lies on the paper at the two margins of UPN.ini ("ZgornjiOdmik",
// "LeviOdmik", millimetres), which move every field together.

#include "data/tables.h"
#include "platform/report/bandwriter.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>

namespace common::upn {

// --- the texts as the form wants them ---

// "SI56 0201 0001 2345 641"; a stored account that is not an IBAN prints as stored.
QString ibanInGroups(const QString &account);
// The country and model before the reference: "SI19 12345678-45004"; "SI99" alone
// when there is no reference; the reference alone when neither is given.
QString reference(const QString &country, const QString &model, const QString &reference);
// "1.234,56"
QString amount(const mz::Decimal &value);
// "05.07.2012"; blank when there is no date.
QString date(const QDate &d);
// The first `length` characters, trailing blanks gone.
QString cut(const QString &text, int length);

// --- the form ---

inline constexpr double kFormWidth = 210.0;
inline constexpr double kFormHeight = 99.0;

// A frame of the pre-printed form with its caption, millimetres from the form's
// top-left corner.
struct Frame {
    QString caption;
    QRectF rect;
};

enum class Field {
    ReceiptPayerName, ReceiptPayerStreet, ReceiptPayerPlace, ReceiptPurpose, ReceiptDueDate, ReceiptAmount,
    ReceiptRecipientIban, ReceiptReference, ReceiptRecipientName, ReceiptRecipientStreet, ReceiptRecipientPlace,
    PayerIban, PayerReference, PayerName, PayerStreet, PayerPlace, Amount, PaymentDate, PurposeCode, Purpose,
    DueDate, RecipientIban, Bic, RecipientReference, RecipientName, RecipientStreet, RecipientPlace,
};

struct FieldPlace {
    Field field;
    QRectF box;            // millimetres from the form's top-left corner
    int length;            // characters the field takes
    bool receipt;          // the receipt's smaller pitch
    Qt::Alignment alignment;
};

const QList<Frame> &frames();
const QList<FieldPlace> &fieldPlaces();
// Fixed pitch, bold: 12 characters an inch on the order, 15 on the narrower receipt.
mz::report::FontSpec fieldFont(bool receipt);

// One field's text of one order, already formatted and cut to the field's length.
struct FilledField {
    FieldPlace place;
    QString text;
};
QList<FilledField> fill(const NALOGI &order);

// The form's top-left corner on the paper (UPN.ini, millimetres).
struct Margins {
    int top = 25;    // "ZgornjiOdmik"
    int left = 15;   // "LeviOdmik"
};

// Draws one order's form on `band` at `margins`: the frames and captions as guides
// (faint on screen and in files, left out on a printer), then the fields.
void drawOrder(mz::report::Band &band, const NALOGI &order, const Margins &margins);

// --- where the settings are ---

// The caller names the files (data::settings::settingsFilePath: the data folder's, where
// the settings window writes them).
// The margins of UPN.ini at `path`; absent keys are 25 and 15.
Margins readMargins(const QString &path);
// The payment-order printer chosen in the settings window ("PRN_Device" of
// "Virman15" in Mezdovar.INI at `path`); blank when none.
QString paymentOrderPrinter(const QString &path);

} // namespace common::upn
