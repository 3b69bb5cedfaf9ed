// The UPN form as the program fills it: the texts in the form's formats, every field
// inside its frame and long enough for its length, the frames where the banks' form
// has its boxes, the margins moving every field together and kept to those that leave
// every field on the paper, long texts cut, and the margins and printer read where the
// settings window writes them.

#include "app/settings/printer.h"
#include "app/settings/programsettings.h"
#include "common/upnform.h"
#include "data/globals/glo.h"
#include "data/settings/catalogue.h"
#include "fixtures/stored_settings.h"
#include "platform/core/inifile.h"
#include "platform/report/bandwriter.h"
#include "platform/report/render.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace common::upn;
using mz::report::TextItem;

namespace {

NALOGI sampleOrder()
{
    NALOGI n;
    n.STEVILKA = 7;
    n.ZNESEK = mz::Decimal::parse(QStringLiteral("1234.56"));
    n.DATUMPLACILA = QDate(2012, 7, 16);
    n.ROKPLACILA = QDate(2012, 7, 16);
    n.PLACNIKNAZIV = QStringLiteral("Kovinar d.o.o.");
    n.PLACNIKULICA = QStringLiteral("Tržaška cesta 12");
    n.PLACNIKKRAJ = QStringLiteral("1000 Ljubljana");
    n.PLACNIKRACUN = QStringLiteral("SI56020100012345641");
    n.PLACNIKSKLICDRZAVA = QStringLiteral("SI");
    n.PLACNIKMODEL = QStringLiteral("99");
    n.KODANAMENA = QStringLiteral("GOVT");
    // 70 characters: longer than every field it goes to.
    n.NAMEN = QStringLiteral("Prispevek za zdravstveno zavarovanje od plač za mesec junij 2012 ABCDE");
    n.PREJEMNIKNAZIV = QStringLiteral("Davčna uprava Republike Slovenije, Generalni davčni urad, Ljubljana X");
    n.PREJEMNIKULICA = QStringLiteral("Šmartinska cesta 55");
    n.PREJEMNIKKRAJ = QStringLiteral("1000 Ljubljana");
    n.PREJEMNIKRACUN = QStringLiteral("SI56011008882000003");
    n.PREJEMNIKSKLICDRZAVA = QStringLiteral("SI");
    n.PREJEMNIKMODEL = QStringLiteral("19");
    n.PREJEMNIKSKLIC = QStringLiteral("50223054-45004");
    n.PREJEMNIKBIC = QStringLiteral("BSLJSI2X");
    return n;
}

// The order's page: the guides, then the fields' texts.
mz::report::Page drawn(const NALOGI &n, const Margins &m)
{
    mz::report::BandWriter writer(mz::report::PageSetup::a4(), mz::report::Margins{0, 0, 0, 0});
    writer.print({297.0, [&](mz::report::Band &b) { drawOrder(b, n, m); }});
    return writer.finish().pages.at(0);
}

std::vector<TextItem> fieldTexts(const mz::report::Page &page)
{
    std::vector<TextItem> out;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<TextItem>(&item); t && !t->guide)
            out.push_back(*t);
    return out;
}

// Width in millimetres of `text` in `font` (measured at printer resolution).
double widthMm(const mz::report::FontSpec &font, const QString &text)
{
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(int(1200 / 0.0254));
    device.setDotsPerMeterY(int(1200 / 0.0254));
    const QFontMetricsF fm(mz::report::toQFont(font), &device);
    return fm.horizontalAdvance(text) / 1200.0 * 25.4;
}

} // namespace

class UpnFormTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void everyFieldLiesInItsFrameAndHoldsItsLength();
    void framesLieWhereThePrintedFormHasItsBoxes();
    void acceptedMarginsKeepEveryFieldOnThePaper();
    void marginsMoveEveryFieldByExactlyThatMuch();
    void longTextsAreCutToTheirField();
    void theReceiptPrintsTheReferenceTheOrderPrints_data();
    void theReceiptPrintsTheReferenceTheOrderPrints();
    void settingsAreReadWhereTheSettingsWindowWritesThem();
    void aMarginTheFileHoldsAsNoNumberIsNamedNeverTakenAsZero();
};

void UpnFormTest::texts_data()
{
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("expected");
    QTest::newRow("IBAN in groups of four") << ibanInGroups("SI56011008882000003") << "SI56 0110 0888 2000 003";
    QTest::newRow("IBAN typed with blanks") << ibanInGroups(" SI560201 00012345641") << "SI56 0201 0001 2345 641";
    QTest::newRow("foreign IBAN of 34") << ibanInGroups("MT84MALT011000012345MTLCAST001S")
                                        << "MT84 MALT 0110 0001 2345 MTLC AST0 01S";
    QTest::newRow("old account as stored") << ibanInGroups("02010-0012345641  ") << "02010-0012345641";
    QTest::newRow("blank account") << ibanInGroups("") << "";
    QTest::newRow("reference SI19") << reference("SI", "19", "50223054-45004  ") << "SI19 50223054-45004";
    QTest::newRow("model 99 alone") << reference("SI", "99", "") << "SI99";
    QTest::newRow("no model: reference alone") << reference("", "", "2012-06") << "2012-06";
    QTest::newRow("the model's box") << referenceModel("SI", "19 ") << "SI19";
    QTest::newRow("the model's box without a model") << referenceModel("SI", "") << "";
    QTest::newRow("amount grouped") << amount(mz::Decimal::parse("1234.56")) << "1.234,56";
    QTest::newRow("amount in millions") << amount(mz::Decimal::parse("1234567.8")) << "1.234.567,80";
    QTest::newRow("amount below one") << amount(mz::Decimal::parse("0.5")) << "0,50";
    QTest::newRow("date with leading zeros") << date(QDate(2012, 7, 5)) << "05.07.2012";
    QTest::newRow("no date") << date(QDate()) << "";
    QTest::newRow("cut to length, no blanks left") << cut("Kovinar d.o.o. Ljubljana", 15) << "Kovinar d.o.o.";
    QTest::newRow("short text whole") << cut("GOVT ", 4) << "GOVT";
}

void UpnFormTest::texts()
{
    QFETCH(QString, got);
    QFETCH(QString, expected);
    QCOMPARE(got, expected);
}

void UpnFormTest::everyFieldLiesInItsFrameAndHoldsItsLength()
{
    const QRectF form(0, 0, kFormWidth, kFormHeight);
    for (const Frame &f : frames())
        QVERIFY2(form.contains(f.rect), qPrintable(f.caption));
    const QList<FieldPlace> &places = fieldPlaces();
    for (int i = 0; i < places.size(); ++i) {
        const FieldPlace &p = places[i];
        const QString which = QStringLiteral("field %1").arg(int(p.field));
        bool inFrame = false;
        for (const Frame &f : frames())
            inFrame = inFrame || f.rect.contains(p.box);
        QVERIFY2(inFrame, qPrintable(which));
        // The widest text the field takes fits its box: in the field's font, or on the
        // receipt at the smallest size the form sets a long purpose in.
        mz::report::FontSpec font = fieldFont(p.receipt);
        if (p.receipt && p.field == Field::ReceiptPurpose)
            font.pointSize = 5;
        QVERIFY2(widthMm(font, QString(p.length, QLatin1Char('W'))) <= p.box.width(), qPrintable(which));
        for (int j = i + 1; j < places.size(); ++j) {
            const QRectF common = p.box.intersected(places[j].box);
            QVERIFY2(common.width() * common.height() < 1e-9, qPrintable(which));   // fields may touch
        }
    }
}

void UpnFormTest::framesLieWhereThePrintedFormHasItsBoxes()
{
    // Boxes of the banks' UPN QR form (left, top, width, height in mm from its corner).
    const struct {
        const char *caption;
        QRectF box;
    } boxes[] = {
        {"Ime plačnika", {4, 6, 52.5, 13.5}},
        {"Namen in rok plačila", {4, 22.5, 52.5, 9}},
        {"IBAN in referenca prejemnika", {4, 42.5, 52.5, 13.5}},
        {"IBAN plačnika", {106.5, 6, 71.25, 5}},
        {"Referenca plačnika", {106.5, 14, 15, 5}},
        {"Ime, ulica in kraj plačnika", {106.5, 22, 99.5, 15}},
        {"Datum plačila", {161.2, 40.5, 30, 5}},
        {"Koda namena", {63.5, 49, 15, 5}},
        {"Namen plačila", {80.5, 49, 93.75, 5}},
        {"Rok plačila", {176.2, 49, 29.76, 5}},
        {"IBAN prejemnika", {63.5, 58, 127.5, 5}},
        {"Referenca prejemnika", {63.5, 66, 15, 5}},
        {"Ime, ulica in kraj prejemnika", {63.5, 74, 99.5, 15}},
    };
    for (const auto &b : boxes) {
        int found = 0;
        for (const Frame &f : frames())
            if (f.caption == QString::fromUtf8(b.caption)) {
                ++found;
                QCOMPARE(f.rect, b.box);
            }
        QVERIFY2(found == 1, b.caption);
    }
    // The receipt is the left 60 mm: its fields stay left of it, the order's right of it.
    for (const FieldPlace &p : fieldPlaces())
        QVERIFY(p.receipt ? p.box.right() < 60 : p.box.left() > 60);
}

void UpnFormTest::acceptedMarginsKeepEveryFieldOnThePaper()
{
    const MarginRange r = acceptedMargins();
    QCOMPARE(r.minLeft, -4);
    QCOMPARE(r.maxLeft, 4);
    QCOMPARE(r.minTop, -6);
    QCOMPARE(r.maxTop, 208);
    const QRectF paper(0, 0, 210, 297);
    const auto allOnPaper = [&](const Margins &m) {
        for (const FieldPlace &p : fieldPlaces())
            if (!paper.contains(p.box.translated(m.left, m.top)))
                return false;
        return true;
    };
    for (const Margins &m : {Margins{}, Margins{r.minTop, r.minLeft}, Margins{r.maxTop, r.maxLeft},
                             Margins{r.minTop, r.maxLeft}, Margins{r.maxTop, r.minLeft}})
        QVERIFY2(allOnPaper(m), qPrintable(QStringLiteral("%1 %2").arg(m.top).arg(m.left)));
    // A millimetre further puts a field off the paper.
    for (const Margins &m : {Margins{r.minTop - 1, 0}, Margins{r.maxTop + 1, 0}, Margins{25, r.minLeft - 1},
                             Margins{25, r.maxLeft + 1}})
        QVERIFY(!allOnPaper(m));
    QCOMPARE(withinPaper(Margins{300, 15}).top, 208);
    QCOMPARE(withinPaper(Margins{300, 15}).left, 4);
    QCOMPARE(withinPaper(Margins{-20, -9}).top, -6);
    QCOMPARE(withinPaper(Margins{-20, -9}).left, -4);
}

void UpnFormTest::marginsMoveEveryFieldByExactlyThatMuch()
{
    const NALOGI n = sampleOrder();
    const auto usual = fieldTexts(drawn(n, Margins{25, 0}));
    const auto moved = fieldTexts(drawn(n, Margins{31, 4}));
    QCOMPARE(usual.size(), moved.size());
    QVERIFY(usual.size() >= 25);
    for (size_t i = 0; i < usual.size(); ++i) {
        QCOMPARE(moved[i].text, usual[i].text);
        QCOMPARE(moved[i].box, usual[i].box.translated(4, 6));
    }
    // The guides move with the fields.
    const auto page = drawn(n, Margins{31, 4});
    const auto caption = page.find(QStringLiteral("Ime, ulica in kraj plačnika"));
    QCOMPARE(caption.size(), size_t(1));
    QVERIFY(caption[0]->guide);
    QCOMPARE(caption[0]->box.x(), 4 + 106.5);
}

void UpnFormTest::longTextsAreCutToTheirField()
{
    const NALOGI n = sampleOrder();
    const auto page = drawn(n, Margins{});
    // The recipient's 70 characters: 33 on the order and on the receipt.
    const QString name33 = QStringLiteral("Davčna uprava Republike Slovenije");
    QCOMPARE(page.find(name33).size(), size_t(2));
    // The purpose: the standard's 42 characters on the order and on the receipt.
    QCOMPARE(page.find(QString(n.NAMEN).left(42)).size(), size_t(2));
    // The amount right-aligned, the rest left-aligned; no text wider than its box.
    for (const TextItem &t : fieldTexts(page)) {
        QVERIFY2(widthMm(t.font, t.text) <= t.box.width(), qPrintable(t.text));
        const bool isAmount = t.text == QStringLiteral("1.234,56");
        QCOMPARE(bool(t.alignment & Qt::AlignRight), isAmount);
        QVERIFY(t.font.bold);
        QCOMPARE(t.font.family, QStringLiteral("Liberation Mono"));
    }
    QCOMPARE(page.find(QStringLiteral("1.234,56")).size(), size_t(2));
    // The reference whole on the receipt, in the model's box and beside it on the order.
    QCOMPARE(page.find(QStringLiteral("SI19 50223054-45004")).size(), size_t(1));
    QCOMPARE(page.find(QStringLiteral("SI19")).size(), size_t(1));
    QCOMPARE(page.find(QStringLiteral("50223054-45004")).size(), size_t(1));
    QCOMPARE(page.find(QStringLiteral("SI99")).size(), size_t(1));   // the payer's model, no reference
    QCOMPARE(page.find(QStringLiteral("SI56 0110 0888 2000 003")).size(), size_t(2));
    QCOMPARE(page.find(QStringLiteral("16.07.2012")).size(), size_t(3));   // payment date, due date twice
}

void UpnFormTest::theReceiptPrintsTheReferenceTheOrderPrints_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("printed");   // what the bank gets: the order's box
    QTest::newRow("22 characters, the most a reference holds")
        << "50223054-45004-2012061" << "50223054-45004-2012061";
    QTest::newRow("23 characters, kept from before") << "50223054-45004-20120612" << "50223054-45004-2012061";
    QTest::newRow("28 characters, typed by hand") << "50223054-45004-201206123456" << "50223054-45004-2012061";
}

void UpnFormTest::theReceiptPrintsTheReferenceTheOrderPrints()
{
    QFETCH(QString, stored);
    QFETCH(QString, printed);
    NALOGI n = sampleOrder();
    n.PREJEMNIKSKLIC = stored;
    QString order, receipt;
    for (const FilledField &f : fill(n)) {
        if (f.place.field == Field::RecipientReference)
            order = f.text;
        if (f.place.field == Field::ReceiptReference)
            receipt = f.text;
    }
    QCOMPARE(order, printed);
    QCOMPARE(receipt, QStringLiteral("SI19 ") + printed);
    // And on the drawn page: the receipt's reference is the model and the order's text.
    const auto page = drawn(n, Margins{});
    QCOMPARE(page.find(QStringLiteral("SI19 ") + printed).size(), size_t(1));
    QCOMPARE(page.find(printed).size(), size_t(1));
}

void UpnFormTest::settingsAreReadWhereTheSettingsWindowWritesThem()
{
    QTemporaryDir dir;
    const QString previous = GLO::IMEINI.get();
    GLO::IMEINI = dir.filePath(QStringLiteral("Mezdovar.INI"));
    const QString upnIni = data::settings::settingsFilePath(data::settings::SettingsFile::Upn);
    const QString programIni = data::settings::settingsFilePath(data::settings::SettingsFile::Program);

    // Nothing written: the margins' defaults, no payment-order printer.
    QCOMPARE(readMargins(upnIni).top, 25);
    QCOMPARE(readMargins(upnIni).left, 0);
    QCOMPARE(paymentOrderPrinter(programIni), QString());

    app::settings::ProgramSettings s;
    s.load();
    s.setNumber(QStringLiteral("UPN"), QStringLiteral("ZgornjiOdmik"), 31);
    s.setNumber(QStringLiteral("UPN"), QStringLiteral("LeviOdmik"), 3);
    s.save();
    app::settings::writePaymentOrderPrinter({QStringLiteral("Virmani HP"), QStringLiteral("lp2"), 1, 0});

    QCOMPARE(readMargins(upnIni).top, 31);
    QCOMPARE(readMargins(upnIni).left, 3);
    QCOMPARE(paymentOrderPrinter(programIni), QStringLiteral("Virmani HP"));

    // A margin the window did not check (the old default 15) is taken at the largest
    // that keeps the fields on the paper.
    mz::IniFile(upnIni).write(QStringLiteral("UPN"), QStringLiteral("LeviOdmik"), QStringLiteral("15"));
    QCOMPARE(readMargins(upnIni).left, acceptedMargins().maxLeft);
    GLO::IMEINI = previous;
}

// A margin the file holds as no number ("abc", "2,5") once printed the form at 0 mm:
// the printing is refused naming it, what is stored and where to mend it, and a margin
// that is a number is taken as always.
void UpnFormTest::aMarginTheFileHoldsAsNoNumberIsNamedNeverTakenAsZero()
{
    QTemporaryDir dir;
    const QString previous = GLO::IMEINI.get();
    GLO::IMEINI = dir.filePath(QStringLiteral("Mezdovar.INI"));
    const QString upnIni = data::settings::settingsFilePath(data::settings::SettingsFile::Upn);
    for (const fixtures::StoredSetting &c : fixtures::kStoredUpnSettings) {
        const QByteArray what = QByteArray(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what;
        QFile::remove(upnIni);
        QVERIFY(fixtures::writeStoredSettings(upnIni, c));
        if (c.taken) {
            const Margins m = readMargins(upnIni);
            QCOMPARE(QByteArray(c.key) == "LeviOdmik" ? m.left : m.top, QByteArray(c.taken).toInt());
            continue;
        }
        try {
            readMargins(upnIni);
            QFAIL(what.constData());
        } catch (const data::settings::UnreadableSettings &e) {
            QCOMPARE(e.settings().size(), 1);
            QCOMPARE(e.settings()[0].stored, QString::fromUtf8(c.stored));
            QStringList parts = fixtures::refusalParts(c);
            parts << QStringLiteral("v UPN.ini");
            for (const QString &part : parts)
                QVERIFY2(e.text().contains(part), qPrintable(e.text()));
        }
        QCOMPARE(fixtures::readAll(upnIni), fixtures::storedSettingsFile(c));
    }

    // both named at once, so that one visit mends them
    mz::IniFile(upnIni).write(QStringLiteral("UPN"), QStringLiteral("ZgornjiOdmik"), QStringLiteral("x"));
    mz::IniFile(upnIni).write(QStringLiteral("UPN"), QStringLiteral("LeviOdmik"), QStringLiteral("y"));
    try {
        readMargins(upnIni);
        QFAIL("read");
    } catch (const data::settings::UnreadableSettings &e) {
        QCOMPARE(e.settings().size(), 2);
        QVERIFY2(e.text().contains(QStringLiteral("Popravite jih")), qPrintable(e.text()));
    }
    GLO::IMEINI = previous;
}

QTEST_MAIN(UpnFormTest)
#include "upnform_test.moc"
