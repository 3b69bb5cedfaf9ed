#include "common/upnform.h"

#include "platform/core/inifile.h"
#include "platform/core/text.h"

#include <QRegularExpression>

#include <algorithm>

namespace common::upn {

using mz::report::Band;
using mz::report::FontSpec;

QString cut(const QString &text, int length) { return mz::rightTrimmed(text.left(length)); }

QString ibanInGroups(const QString &account)
{
    QString compact = account;
    compact.remove(QLatin1Char(' '));
    static const QRegularExpression iban(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{1,30}$"));
    if (!iban.match(compact).hasMatch())
        return account.trimmed();
    QString out;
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
    if (model.trimmed().isEmpty())
        return tail;
    return tail.isEmpty() ? head : head + QLatin1Char(' ') + tail;
}

QString amount(const mz::Decimal &value) { return value.toDisplay(2); }

QString date(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

FontSpec captionFont() { return FontSpec{QStringLiteral("DejaVu Sans"), 5.5, false, false}; }

} // namespace

const QList<Frame> &frames()
{
    // The receipt (0 to 60 mm) and the order (60 to 210 mm); every field lies in one
    // of these frames, the texts left of the amounts in theirs ("EUR").
    static const QList<Frame> f{
        {QStringLiteral("Ime plačnika"), {1.5, 7.5, 57, 12}},
        {QStringLiteral("Namen in rok plačila"), {1.5, 23, 57, 8.2}},
        {QStringLiteral("Znesek"), {1.5, 35, 57, 5.5}},
        {QStringLiteral("IBAN prejemnika"), {1.5, 44, 57, 5}},
        {QStringLiteral("Referenca prejemnika"), {1.5, 52.5, 57, 5}},
        {QStringLiteral("Ime prejemnika"), {1.5, 61, 57, 12}},
        {QStringLiteral("IBAN plačnika"), {97.5, 6, 76, 5.5}},
        {QStringLiteral("Referenca plačnika"), {97.5, 14.5, 76, 5.5}},
        {QStringLiteral("Ime, ulica in kraj plačnika"), {97.5, 23, 76, 13}},
        {QStringLiteral("Znesek"), {97.5, 40, 52, 6}},
        {QStringLiteral("Datum plačila"), {152.5, 40, 23, 6}},
        {QStringLiteral("Nujno"), {178.5, 40, 6, 6}},
        {QStringLiteral("Koda namena"), {61.5, 50, 11, 6}},
        {QStringLiteral("Namen plačila"), {76.5, 50, 92, 6}},
        {QStringLiteral("Rok plačila"), {169.5, 50, 23, 6}},
        {QStringLiteral("IBAN prejemnika"), {61.5, 60, 92, 6}},
        {QStringLiteral("BIC banke prejemnika"), {156.5, 60, 26, 6}},
        {QStringLiteral("Referenca prejemnika"), {61.5, 70, 92, 6}},
        {QStringLiteral("Ime, ulica in kraj prejemnika"), {61.5, 80, 76, 13}},
    };
    return f;
}

const QList<FieldPlace> &fieldPlaces()
{
    // Lengths: names, streets and places 33 characters, the purpose 42, the purpose
    // code 4, a BIC 11, dates 10; an IBAN of 34 characters in groups and a reference
    // of the stored 36 after "SI19 " print whole on the order, the receipt takes 33.
    static const QList<FieldPlace> p{
        {Field::ReceiptPayerName, {2, 7.7, 56, 3.8}, 33, true, kLeft},
        {Field::ReceiptPayerStreet, {2, 11.6, 56, 3.8}, 33, true, kLeft},
        {Field::ReceiptPayerPlace, {2, 15.5, 56, 3.8}, 33, true, kLeft},
        {Field::ReceiptPurpose, {2, 23.2, 56, 3.8}, 33, true, kLeft},
        {Field::ReceiptDueDate, {2, 27, 56, 3.8}, 10, true, kLeft},
        {Field::ReceiptAmount, {10, 35.25, 48, 5}, 20, true, kRight},
        {Field::ReceiptRecipientIban, {2, 44.25, 56, 4.5}, 33, true, kLeft},
        {Field::ReceiptReference, {2, 52.75, 56, 4.5}, 33, true, kLeft},
        {Field::ReceiptRecipientName, {2, 61.2, 56, 3.8}, 33, true, kLeft},
        {Field::ReceiptRecipientStreet, {2, 65.1, 56, 3.8}, 33, true, kLeft},
        {Field::ReceiptRecipientPlace, {2, 69, 56, 3.8}, 33, true, kLeft},
        {Field::PayerIban, {98, 6.25, 75, 5}, 35, false, kLeft},
        {Field::PayerReference, {98, 14.75, 75, 5}, 35, false, kLeft},
        {Field::PayerName, {98, 23.2, 75, 4.2}, 33, false, kLeft},
        {Field::PayerStreet, {98, 27.4, 75, 4.2}, 33, false, kLeft},
        {Field::PayerPlace, {98, 31.6, 75, 4.2}, 33, false, kLeft},
        {Field::Amount, {106, 40.25, 43, 5.5}, 20, false, kRight},
        {Field::PaymentDate, {153, 40.25, 22, 5.5}, 10, false, kLeft},
        {Field::PurposeCode, {62, 50.25, 10, 5.5}, 4, false, kLeft},
        {Field::Purpose, {77, 50.25, 91, 5.5}, 42, false, kLeft},
        {Field::DueDate, {170, 50.25, 22, 5.5}, 10, false, kLeft},
        {Field::RecipientIban, {62, 60.25, 91, 5.5}, 42, false, kLeft},
        {Field::Bic, {157, 60.25, 25, 5.5}, 11, false, kLeft},
        {Field::RecipientReference, {62, 70.25, 91, 5.5}, 42, false, kLeft},
        {Field::RecipientName, {62, 80.2, 75, 4.2}, 33, false, kLeft},
        {Field::RecipientStreet, {62, 84.4, 75, 4.2}, 33, false, kLeft},
        {Field::RecipientPlace, {62, 88.6, 75, 4.2}, 33, false, kLeft},
    };
    return p;
}

FontSpec fieldFont(bool receipt)
{
    // Liberation Mono has the metrics of Courier New: 10 pt is 12 characters an inch.
    return FontSpec{QStringLiteral("Liberation Mono"), receipt ? 8.0 : 10.0, true, false};
}

QList<FilledField> fill(const NALOGI &n)
{
    const QString amountText = amount(n.ZNESEK);
    const QString recipientIban = ibanInGroups(n.PREJEMNIKRACUN);
    const QString recipientReference = reference(n.PREJEMNIKSKLICDRZAVA, n.PREJEMNIKMODEL, n.PREJEMNIKSKLIC);
    auto textOf = [&](Field f) -> QString {
        switch (f) {
        case Field::ReceiptPayerName: case Field::PayerName: return n.PLACNIKNAZIV;
        case Field::ReceiptPayerStreet: case Field::PayerStreet: return n.PLACNIKULICA;
        case Field::ReceiptPayerPlace: case Field::PayerPlace: return n.PLACNIKKRAJ;
        case Field::ReceiptPurpose: case Field::Purpose: return n.NAMEN;
        case Field::ReceiptDueDate: case Field::DueDate: return date(n.ROKPLACILA);
        case Field::ReceiptAmount: case Field::Amount: return amountText;
        case Field::ReceiptRecipientIban: case Field::RecipientIban: return recipientIban;
        case Field::ReceiptReference: case Field::RecipientReference: return recipientReference;
        case Field::ReceiptRecipientName: case Field::RecipientName: return n.PREJEMNIKNAZIV;
        case Field::ReceiptRecipientStreet: case Field::RecipientStreet: return n.PREJEMNIKULICA;
        case Field::ReceiptRecipientPlace: case Field::RecipientPlace: return n.PREJEMNIKKRAJ;
        case Field::PayerIban: return ibanInGroups(n.PLACNIKRACUN);
        case Field::PayerReference: return reference(n.PLACNIKSKLICDRZAVA, n.PLACNIKMODEL, n.PLACNIKSKLIC);
        case Field::PaymentDate: return date(n.DATUMPLACILA);
        case Field::PurposeCode: return QString(n.KODANAMENA).trimmed();
        case Field::Bic: return QString(n.PREJEMNIKBIC).trimmed();
        }
        return {};
    };
    QList<FilledField> out;
    for (const FieldPlace &p : fieldPlaces())
        out << FilledField{p, cut(textOf(p.field), p.length)};
    return out;
}

void drawOrder(Band &band, const NALOGI &order, const Margins &margins)
{
    const double x0 = margins.left, y0 = margins.top;
    band.setGuides(true);
    band.box(x0, y0, kFormWidth, kFormHeight, 0.3);
    band.line(x0 + 60, y0, x0 + 60, y0 + kFormHeight, 0.3);
    const FontSpec title{QStringLiteral("DejaVu Sans"), 8, true, false};
    band.text(x0 + 2, y0 + 1, 40, 4, QStringLiteral("POTRDILO"), title);
    band.text(x0 + 62, y0 + 1, 40, 4, QStringLiteral("UPN"), title);
    for (const Frame &f : frames()) {
        band.box(x0 + f.rect.x(), y0 + f.rect.y(), f.rect.width(), f.rect.height(), 0.15);
        band.text(x0 + f.rect.x(), y0 + f.rect.y() - 2.6, std::max(f.rect.width(), 14.0), 2.5, f.caption,
                  captionFont(), Qt::AlignLeft | Qt::AlignBottom);
    }
    // The currency before both amounts.
    band.text(x0 + 2, y0 + 35.25, 8, 5, QStringLiteral("EUR"), captionFont());
    band.text(x0 + 98, y0 + 40.25, 8, 5.5, QStringLiteral("EUR"), captionFont());
    band.setGuides(false);

    for (const FilledField &f : fill(order)) {
        if (f.text.isEmpty())
            continue;
        const QRectF &b = f.place.box;
        band.text(x0 + b.x(), y0 + b.y(), b.width(), b.height(), f.text, fieldFont(f.place.receipt),
                  f.place.alignment);
    }
}

Margins readMargins(const QString &path)
{
    const mz::IniFile ini(path);
    auto shortValue = [&](const char *key, int def) {
        return int(std::clamp<qint64>(ini.readInt(QStringLiteral("UPN"), QString::fromLatin1(key), def), -32768, 32767));
    };
    return Margins{shortValue("ZgornjiOdmik", 25), shortValue("LeviOdmik", 15)};
}

QString paymentOrderPrinter(const QString &path)
{
    return mz::IniFile(path).readString(QStringLiteral("Virman15"), QStringLiteral("PRN_Device")).left(120).trimmed();
}

} // namespace common::upn
