#pragma once
// The universal payment order (UPN QR form) as the program fills it by machine: the
// form's frames and captions, the place and length of every field, and the texts of
// one stored order (NALOGI) in those fields. The form is 210 x 99 mm, as wide as the A4
// paper: the receipt on the left 60 mm, the order on the right 150 mm (the payer's part
// above, the recipient's below). Every frame lies where the banks' printed form has
// its box, in millimetres from the form's top-left corner; the square of the QR code is
// left empty.
//
// Machine filling as the banks ask it: a fixed-pitch bold face of 12 characters an
// inch, every text left-aligned in its field and the amount right-aligned, dates
// DD.MM.YYYY, IBANs in groups of four, a reference's "SI19" in the model's box and the
// rest beside it; a text longer than its field is cut to the field.
//
// A printed form lies on the paper at the two margins of UPN.ini ("ZgornjiOdmik",
// "LeviOdmik", millimetres), which move every field together; a margin that would put
// a field past the paper's edge is not accepted.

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
// The recipient's reference of a stored order as the form prints it, in the order's box
// and on the receipt alike: its first 22 characters, the most the bank takes (a longer
// one, kept from before or typed by hand, is cut the same in both).
QString recipientReference(const NALOGI &order);
// The receipt's "IBAN in referenca prejemnika" below the account: the model and the
// reference the order prints ("SI19 50223054-45004").
QString receiptReference(const NALOGI &order);
// The model's box of the form: "SI19"; blank when there is no model.
QString referenceModel(const QString &country, const QString &model);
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
    PayerIban, PayerModel, PayerReference, PayerName, PayerStreet, PayerPlace, Amount, PaymentDate, PurposeCode,
    Purpose, DueDate, RecipientIban, RecipientModel, RecipientReference, RecipientName, RecipientStreet,
    RecipientPlace,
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
// Fixed pitch, bold: 12 characters an inch on the order, about 17 on the narrower
// receipt (where a name of 33 characters must fit 52 mm).
mz::report::FontSpec fieldFont(bool receipt);

// One field's text of one order, already formatted and cut to the field's length.
struct FilledField {
    FieldPlace place;
    QString text;
};
QList<FilledField> fill(const NALOGI &order);

// The form's top-left corner on the paper (UPN.ini, millimetres). The form is as wide
// as the paper, so it starts at its left edge.
struct Margins {
    int top = 25;    // "ZgornjiOdmik"
    int left = 0;    // "LeviOdmik"
};

// The margins at which every field still lies on the A4 paper, whole millimetres.
struct MarginRange {
    int minTop, maxTop;
    int minLeft, maxLeft;
};
MarginRange acceptedMargins();
// The margins moved into the accepted range.
Margins withinPaper(const Margins &margins);

// Draws one order's form on `band` at `margins`: the frames and captions as guides
// (faint on screen and in files, left out on a printer), then the fields.
void drawOrder(mz::report::Band &band, const NALOGI &order, const Margins &margins);

// --- where the settings are ---

// The caller names the files (data::settings::settingsFilePath: the data folder's, where
// the settings window writes them).
// The margins of UPN.ini at `path`; absent keys are 25 and 0. A margin written before the
// settings window checked it, which would put fields off the paper, is taken at the
// nearest accepted one. A margin that is no whole number of a SHORT ("abc", "2,5") is
// never taken as 0: throws data::settings::UnreadableSettings naming each.
Margins readMargins(const QString &path);
// The payment-order printer chosen in the settings window ("PRN_Device" of
// "Virman15" in Mezdovar.INI at `path`); blank when none.
QString paymentOrderPrinter(const QString &path);

} // namespace common::upn
