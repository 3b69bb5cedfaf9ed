/*
 * Turns one stored payment order into the drawing calls of a UPN form. fieldPlaces() is the table
 * the rest leans on: fill() walks it, picks and formats each field's text with the small functions
 * at the top and cuts it to the field's length, and drawOrder() draws the frames and then those
 * texts, all shifted by the margins. acceptedMargins() is derived from the same table, so moving a
 * field also moves the limits that withinPaper() and readMargins() apply. drawOrder() takes its
 * margins as given, so they have to pass through one of those two first. The two tables are built
 * on first use and never change.
 */
#include "common/upnform.h"

#include "codelists/upnline.h"
#include "data/settings/catalogue.h"

#include "platform/core/inifile.h"
#include "platform/core/text.h"
#include "platform/report/textfit.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace common::upn {

using mz::report::Band;
using mz::report::FontSpec;

// The cut comes before the trim, so a cut that lands just after a word leaves no blank at the end:
// "Ana Novak" at 4 gives "Ana ", then "Ana". Leading blanks stay and count towards the length.
QString cut(const QString &text, int length) { return mz::rightTrimmed(text.left(length)); }

QString ibanInGroups(const QString &account)
{
    // Blanks go first, so an account stored already in groups and one stored without them come out
    // the same.
    QString compact = account;
    compact.remove(QLatin1Char(' '));
    // Two capitals, two digits and 1 to 30 capitals or digits, so 5 to 34 characters in all. Only
    // the shape is tested, the check digits are not computed. Small letters do not match, and such
    // an account is returned as stored, less its outer blanks.
    static const QRegularExpression iban(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{1,30}$"));
    if (!iban.match(compact).hasMatch())
        return account.trimmed();
    QString out;
    // The blank goes before each group but the first, so none trails. 19 characters give groups of
    // 4, 4, 4, 4 and 3, which is 23 with the blanks; the longest IBAN, 34, gives nine groups and
    // 42 characters. The field lengths 23 and 42 in fieldPlaces() count these blanks.
    for (int i = 0; i < compact.size(); i += 4) {
        if (i > 0)
            out += QLatin1Char(' ');
        out += compact.mid(i, 4);
    }
    return out;
}

QString reference(const QString &country, const QString &model, const QString &ref)
{
    const QString head = country.trimmed() + model.trimmed();
    const QString tail = ref.trimmed();
    // The model alone decides whether there is a head: a country without a model is dropped, so
    // "SI", "" and "123" give "123". referenceModel() keeps the same rule, so the receipt and the
    // model's box agree.
    if (model.trimmed().isEmpty())
        return tail;
    return tail.isEmpty() ? head : head + QLatin1Char(' ') + tail;
}

QString recipientReference(const NALOGI &order)
{
    // Trimmed before the cut, so that leading blanks do not use up places of the reference.
    return cut(QString(order.PREJEMNIKSKLIC).trimmed(), codelists::kUpnReferenceLength);
}

QString receiptReference(const NALOGI &order)
{
    // Built on the reference already cut, not on the stored one; cutting only the joined text
    // would let the receipt show more of a long reference than the order does.
    return reference(order.PREJEMNIKSKLICDRZAVA, order.PREJEMNIKMODEL, recipientReference(order));
}

QString referenceModel(const QString &country, const QString &model)
{
    return model.trimmed().isEmpty() ? QString() : country.trimmed() + model.trimmed();
}

QString amount(const mz::Decimal &value) { return value.toDisplay(2); }

QString date(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

FontSpec captionFont() { return FontSpec{QStringLiteral("DejaVu Sans"), 5.5, false, false}; }

} // namespace

// A frame with an empty caption continues the box to its left, whose caption serves both. The
// frames are not linked to fieldPlaces(): a box moved here needs its fields moved there too. Some
// boxes, such as the QR square, "Nujno" and the signature, have no field and stay empty.
const QList<Frame> &frames()
{
    // The boxes of the printed form. The receipt (0 to 60 mm) holds five; the order's
    // payer part (above 55 mm) the QR code's square, the payer's IBAN, reference, name
    // and the amount, payment date, purpose and due date; the recipient's part below,
    // the IBAN, reference and name beside the payer's signature.
    static const QList<Frame> f{
        {QStringLiteral("Ime plačnika"), {4, 6, 52.5, 13.5}},
        {QStringLiteral("Namen in rok plačila"), {4, 22.5, 52.5, 9}},
        {QStringLiteral("Znesek"), {16.5, 34.5, 40, 5}},
        {QStringLiteral("IBAN in referenca prejemnika"), {4, 42.5, 52.5, 13.5}},
        {QStringLiteral("Ime prejemnika"), {4, 59, 52.5, 13.5}},
        {QStringLiteral("Koda QR"), {63.5, 6, 40, 39.5}},
        {QStringLiteral("IBAN plačnika"), {106.5, 6, 71.25, 5}},
        {QStringLiteral("Polog"), {185.2, 6.5, 4, 4}},
        {QStringLiteral("Dvig"), {196.5, 6.5, 4, 4}},
        {QStringLiteral("Referenca plačnika"), {106.5, 14, 15, 5}},
        {QString(), {123.5, 14, 82.5, 5}},
        {QStringLiteral("Ime, ulica in kraj plačnika"), {106.5, 22, 99.5, 15}},
        {QStringLiteral("Znesek"), {114.25, 40.5, 41.25, 5}},
        {QStringLiteral("Datum plačila"), {161.2, 40.5, 30, 5}},
        {QStringLiteral("Nujno"), {196.7, 41, 4, 4}},
        {QStringLiteral("Koda namena"), {63.5, 49, 15, 5}},
        {QStringLiteral("Namen plačila"), {80.5, 49, 93.75, 5}},
        {QStringLiteral("Rok plačila"), {176.2, 49, 29.76, 5}},
        {QStringLiteral("IBAN prejemnika"), {63.5, 58, 127.5, 5}},
        {QStringLiteral("Referenca prejemnika"), {63.5, 66, 15, 5}},
        {QString(), {80.5, 66, 82.5, 5}},
        {QStringLiteral("Ime, ulica in kraj prejemnika"), {63.5, 74, 99.5, 15}},
        {QStringLiteral("Podpis plačnika"), {166, 66, 40, 23}},
    };
    return f;
}

const QList<FieldPlace> &fieldPlaces()
{
    // Each field half a millimetre inside its box. Lengths as the UPN QR standard sets
    // them: names, streets and places 33 characters, the purpose 42, the purpose code 4,
    // dates 10, a Slovenian IBAN in groups 23 and any IBAN 42, a reference 22 after its
    // model; the receipt takes the same, its reference with the model.
    constexpr int kLine = codelists::kUpnLineLength, kPurpose = codelists::kUpnPurposeLength,
                  kReference = codelists::kUpnReferenceLength;
    // The half millimetre is taken at the left and right only: the payer's box at 4, 52.5 wide,
    // gives fields at 4.5, 51.5 wide. A box for name, street and place is split into three lines,
    // 3 x 4.5 mm on the receipt and 3 x 5 mm on the order.
    static const QList<FieldPlace> p{
        {Field::ReceiptPayerName, {4.5, 6, 51.5, 4.5}, kLine, true, kLeft},
        {Field::ReceiptPayerStreet, {4.5, 10.5, 51.5, 4.5}, kLine, true, kLeft},
        {Field::ReceiptPayerPlace, {4.5, 15, 51.5, 4.5}, kLine, true, kLeft},
        {Field::ReceiptPurpose, {4.5, 22.5, 51.5, 4.5}, kPurpose, true, kLeft},
        {Field::ReceiptDueDate, {4.5, 27, 51.5, 4.5}, 10, true, kLeft},
        {Field::ReceiptAmount, {17, 34.5, 39, 5}, 15, true, kRight},
        {Field::ReceiptRecipientIban, {4.5, 42.5, 51.5, 4.5}, 33, true, kLeft},
        {Field::ReceiptReference, {4.5, 51.5, 51.5, 4.5}, 33, true, kLeft},
        {Field::ReceiptRecipientName, {4.5, 59, 51.5, 4.5}, kLine, true, kLeft},
        {Field::ReceiptRecipientStreet, {4.5, 63.5, 51.5, 4.5}, kLine, true, kLeft},
        {Field::ReceiptRecipientPlace, {4.5, 68, 51.5, 4.5}, kLine, true, kLeft},
        {Field::PayerIban, {107, 6, 70.25, 5}, 23, false, kLeft},
        {Field::PayerModel, {107, 14, 14, 5}, 4, false, kLeft},
        {Field::PayerReference, {124, 14, 81.5, 5}, kReference, false, kLeft},
        {Field::PayerName, {107, 22, 98.5, 5}, kLine, false, kLeft},
        {Field::PayerStreet, {107, 27, 98.5, 5}, kLine, false, kLeft},
        {Field::PayerPlace, {107, 32, 98.5, 5}, kLine, false, kLeft},
        {Field::Amount, {114.75, 40.5, 40.25, 5}, 15, false, kRight},
        {Field::PaymentDate, {161.7, 40.5, 29, 5}, 10, false, kLeft},
        {Field::PurposeCode, {64, 49, 14, 5}, 4, false, kLeft},
        {Field::Purpose, {81, 49, 92.75, 5}, kPurpose, false, kLeft},
        {Field::DueDate, {176.7, 49, 28.76, 5}, 10, false, kLeft},
        {Field::RecipientIban, {64, 58, 126.5, 5}, 42, false, kLeft},
        {Field::RecipientModel, {64, 66, 14, 5}, 4, false, kLeft},
        {Field::RecipientReference, {81, 66, 81.5, 5}, kReference, false, kLeft},
        {Field::RecipientName, {64, 74, 98.5, 5}, kLine, false, kLeft},
        {Field::RecipientStreet, {64, 79, 98.5, 5}, kLine, false, kLeft},
        {Field::RecipientPlace, {64, 84, 98.5, 5}, kLine, false, kLeft},
    };
    return p;
}

// At 10 pt a character takes about 2.12 mm, so the purpose's 42 need 89 of its 92.75 mm. At the
// receipt's 7 pt it takes about 1.48 mm: 33 characters need 49 of 51.5 mm.
FontSpec fieldFont(bool receipt)
{
    // Liberation Mono has the metrics of Courier New: 10 pt is 12 characters an inch.
    return FontSpec{QStringLiteral("Liberation Mono"), receipt ? 7.0 : 10.0, true, false};
}

QList<FilledField> fill(const NALOGI &n)
{
    const QString amountText = amount(n.ZNESEK);
    const QString recipientIban = ibanInGroups(n.PREJEMNIKRACUN);
    // Receipt and order fields with the same content share a case, so the two halves of the form
    // cannot differ. The switch has no default, which lets a compiler warn when a new Field has no
    // case here; such a field would come out blank.
    auto textOf = [&](Field f) -> QString {
        switch (f) {
        case Field::ReceiptPayerName: case Field::PayerName: return n.PLACNIKNAZIV;
        case Field::ReceiptPayerStreet: case Field::PayerStreet: return n.PLACNIKULICA;
        case Field::ReceiptPayerPlace: case Field::PayerPlace: return n.PLACNIKKRAJ;
        case Field::ReceiptPurpose: case Field::Purpose: return n.NAMEN;
        case Field::ReceiptDueDate: case Field::DueDate: return date(n.ROKPLACILA);
        case Field::ReceiptAmount: case Field::Amount: return amountText;
        case Field::ReceiptRecipientIban: case Field::RecipientIban: return recipientIban;
        // The receipt has one line for model and reference together, while the order has a box for
        // each, hence the separate cases below.
        case Field::ReceiptReference: return receiptReference(n);
        case Field::RecipientModel: return referenceModel(n.PREJEMNIKSKLICDRZAVA, n.PREJEMNIKMODEL);
        case Field::RecipientReference: return recipientReference(n);
        case Field::ReceiptRecipientName: case Field::RecipientName: return n.PREJEMNIKNAZIV;
        case Field::ReceiptRecipientStreet: case Field::RecipientStreet: return n.PREJEMNIKULICA;
        case Field::ReceiptRecipientPlace: case Field::RecipientPlace: return n.PREJEMNIKKRAJ;
        case Field::PayerIban: return ibanInGroups(n.PLACNIKRACUN);
        case Field::PayerModel: return referenceModel(n.PLACNIKSKLICDRZAVA, n.PLACNIKMODEL);
        case Field::PayerReference: return QString(n.PLACNIKSKLIC).trimmed();
        case Field::PaymentDate: return date(n.DATUMPLACILA);
        case Field::PurposeCode: return QString(n.KODANAMENA).trimmed();
        }
        return {};
    };
    QList<FilledField> out;
    // One entry for each place, in the table's order, blank texts included; drawOrder() skips the
    // blank ones.
    for (const FieldPlace &p : fieldPlaces())
        out << FilledField{p, cut(textOf(p.field), p.length)};
    return out;
}

void drawOrder(Band &band, const NALOGI &order, const Margins &margins)
{
    const double x0 = margins.left, y0 = margins.top;
    // Everything up to setGuides(false) belongs to the pre-printed form. The fields must be drawn
    // after that call, or they would count as guides too and be missing on a printer.
    band.setGuides(true);
    band.box(x0, y0, kFormWidth, kFormHeight, 0.3);
    band.line(x0 + 60, y0, x0 + 60, y0 + kFormHeight, 0.3);
    band.line(x0 + 60, y0 + 55, x0 + kFormWidth, y0 + 55, 0.15);
    const FontSpec title{QStringLiteral("DejaVu Sans"), 8, true, false};
    band.text(x0 + 32, y0 + 0.5, 24, 3.5, QStringLiteral("POTRDILO"), title);
    band.text(x0 + 193, y0 + 58.5, 14, 4, QStringLiteral("UPN QR"), title);
    for (const Frame &f : frames()) {
        band.box(x0 + f.rect.x(), y0 + f.rect.y(), f.rect.width(), f.rect.height(), 0.15);
        // The caption's strip starts 2.6 mm above the box and is 2.5 mm high, so it ends just
        // clear of the frame. The minimum width of 30 mm is for the 4 mm tick boxes, whose
        // captions are wider than the box.
        if (!f.caption.isEmpty())
            band.text(x0 + f.rect.x(), y0 + f.rect.y() - 2.6, std::max(f.rect.width(), 30.0), 2.5, f.caption,
                      captionFont(), Qt::AlignLeft | Qt::AlignBottom);
    }
    // The currency before both amounts.
    band.text(x0 + 7.5, y0 + 34.5, 8, 5, QStringLiteral("EUR"), captionFont());
    band.text(x0 + 106.15, y0 + 40.5, 8, 5, QStringLiteral("EUR"), captionFont());
    band.setGuides(false);

    for (const FilledField &f : fill(order)) {
        if (f.text.isEmpty())
            continue;
        const QRectF &b = f.place.box;
        // A field whose whole length does not fit the receipt's pitch (the purpose's 42
        // characters) is set smaller there rather than cut.
        const FontSpec font =
            mz::report::fitText(f.text, fieldFont(f.place.receipt), b.width(), {5, 5, 5}).font;
        // Only the font comes from the fitting; the text drawn is still the whole f.text. A full
        // purpose on the receipt would need about 62 mm at 7 pt and has 51.5, so it fits at
        // roughly 5.8 pt.
        band.text(x0 + b.x(), y0 + b.y(), b.width(), b.height(), f.text, font, f.place.alignment);
    }
}

MarginRange acceptedMargins()
{
    // Starts as a null rectangle, which united() ignores, so the form's own corner at 0, 0 does
    // not enter the result. Only the fields count, not the frames, which may run past the paper's
    // edge.
    QRectF all;
    for (const FieldPlace &p : fieldPlaces())
        all = all.united(p.box);
    const QSizeF paper = mz::report::PageSetup::a4().size;
    // Rounded inwards, up for the least and down for the greatest, so a whole millimetre at either
    // limit keeps the fields on the paper. The fields span 4.5 to 205.5 mm across and 6 to 89 mm
    // down; on 210 x 297 mm that gives -4 to 4 for the left margin and -6 to 208 for the top.
    return MarginRange{int(std::ceil(-all.top())), int(std::floor(paper.height() - all.bottom())),
                       int(std::ceil(-all.left())), int(std::floor(paper.width() - all.right()))};
}

Margins withinPaper(const Margins &m)
{
    const MarginRange r = acceptedMargins();
    // Each margin is moved on its own: top 250 and left -10 become 208 and -4. std::clamp needs
    // the least not above the greatest, so a field table wider or taller than the paper would
    // break this.
    return Margins{std::clamp(m.top, r.minTop, r.maxTop), std::clamp(m.left, r.minLeft, r.maxLeft)};
}

Margins readMargins(const QString &path)
{
    using namespace data::settings;
    // both are read before either is refused, so that the clerk mends them in one visit
    QList<UnreadableSetting> unread;
    QList<int> values;
    for (const Setting *s : upnKeys()) {
        const QString stored = readSettingStored(*s, SettingReader::OrderPrinting, path);
        // An empty optional marks a text that does not fit the setting's type and size; toInt() is
        // reached only for one that was accepted.
        if (const std::optional<QString> v = settingFieldText(stored, s->type, s->size, s->places))
            values << v->toInt();
        else
            unread << UnreadableSetting{s, stored};
    }
    if (!unread.isEmpty())
        throw UnreadableSettings(unread);
    // Relies on upnKeys() giving the top margin first and the left second. The throw above must
    // stay before this line, since after an unreadable setting `values` is too short to index.
    return withinPaper(Margins{values[0], values[1]});
}

QString paymentOrderPrinter(const QString &path)
{
    // Cut first and trimmed after, so blanks left at the cut go as well, and a name of blanks
    // alone counts as no printer chosen.
    return mz::IniFile(path).readString(QStringLiteral("Virman15"), QStringLiteral("PRN_Device")).left(120).trimmed();
}

} // namespace common::upn
