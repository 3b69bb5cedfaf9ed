// The settings windows' wiring: OK writes and then sets the globals, Prekini leaves
// them, a bad value keeps the window open with a message naming the field, the
// printer button, the sole proprietor's window and the company record's form.

#include "app/settings/printer.h"
#include "app/settings/ui/nastavitve.h"
#include "app/settings/ui/nastavitvesp.h"
#include "app/settings/ui/valpodjetje.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "fixtures/stored_settings.h"
#include "platform/ui/altkeys.h"
#include "platform/core/inifile.h"
#include "platform/store/database.h"
#include "platform/ui/message.h"
#include "platform/ui/procedures.h"
#include "platform/ui/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QSignalSpy>
#include <QTest>

using namespace app;
using namespace app::settings;
using namespace app::settings::ui;
using namespace data::settings;
using mz::IniFile;

namespace {

QStringList globalsSnapshot()
{
    QStringList out;
    for (const Setting &s : settingsCatalogue())
        if (s.globalText)
            out << s.section + "/" + s.key + "=" + s.globalText();
    return out;
}

int keyCount(const IniFile &f, const QStringList &skip = {})
{
    int n = 0;
    for (const QString &s : f.sections())
        if (!skip.contains(s))
            n += f.keys(s).size();
    return n;
}

// A stand-in for the tax offices' code list: chooses office `chosen`, or cancels (0).
class TaxOfficeList : public mz::Window {
public:
    static inline int chosen = 0;
    static inline int calls = 0;
    explicit TaxOfficeList(mz::Context &ctx) : mz::Window(QStringLiteral("VALDAVCNAIZPOSTAVA"), ctx) {}

protected:
    bool init() override
    {
        ++calls;
        takeRequest();
        if (chosen)
            ctx().buf<DAVCNAIZPOSTAVA>().ID = qint16(chosen);
        finish(chosen ? mz::RequestCompleted : mz::RequestCancelled);
        return false;
    }
};

} // namespace

class SettingsWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<mz::Database> db;
    QString ini, upn, moznost;

    template <class W> std::unique_ptr<W> openWindow()
    {
        auto ctx = std::make_unique<mz::Context>(db->store());
        auto w = std::make_unique<W>(*ctx);
        w->adoptContext(std::move(ctx));
        if (!w->open())
            return nullptr;
        w->show();
        return w;
    }

    // What a window says as it opens comes once it is on the screen.
    static bool shownAndSaid(QWidget *w)
    {
        if (!QTest::qWaitForWindowExposed(w))
            return false;
        QTest::qWait(20);
        return true;
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<mz::Database>(dir.filePath("data.db"), data::allTables());
        mz::Database::setInstance(db.get());
        ini = dir.filePath("Mezdovar.INI");
        upn = dir.filePath("UPN.ini");
        moznost = dir.filePath("Moznost.ini");
        // window places go elsewhere, so the settings file holds only the settings
        mz::setSettingsPath(dir.filePath("places.ini"));
        registerProcedures();
        mz::procedures::add("VALDAVCNAIZPOSTAVA", [](mz::Context &ctx) { return new TaxOfficeList(ctx); });
    }
    void init()
    {
        for (const QString &f : {ini, upn, moznost})
            QFile::remove(f);
        GLO::IMEINI = ini;
        loadStartUpSettings();
        setCurrentPrinter({});
    }
    void cleanupTestCase()
    {
        GLO::IMEINI = QString();
        mz::Database::setInstance(nullptr);
    }

    void okOnAnEmptyFileWritesEverySettingAndSetsTheGlobals()
    {
        GLO::DNINATEDEN = 5;
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Nastavitve plač"));
        QCOMPARE(w->tabs()->count(), 9);
        QCOMPARE(w->tabs()->tabText(8), QStringLiteral("&9 UPN"));
        auto *ure = qobject_cast<QLineEdit *>(w->control("Splosno", "Ur na dan"));
        auto *dni = qobject_cast<QLineEdit *>(w->control("Splosno", "Dni na teden"));
        QVERIFY(ure && dni);
        QCOMPARE(ure->text(), QStringLiteral("8"));
        ure->setText("7");
        ure->setModified(true);
        dni->setText("6");
        dni->setModified(true);
        const auto cp = w->findChildren<QRadioButton *>();
        QRadioButton *cp1250 = nullptr;
        for (QRadioButton *b : cp)
            if (b->text() == QLatin1String("1250"))
                cp1250 = b;
        QVERIFY(cp1250);
        cp1250->click();

        QSignalSpy ended(w.get(), &mz::Window::finished);
        w->okButton()->click();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toInt(), int(mz::RequestCompleted));

        const IniFile f(ini);
        QCOMPARE(keyCount(f), 70);
        QCOMPARE(f.readString("Splosno", "Ur na dan"), QStringLiteral("7"));
        QCOMPARE(f.readString("Splosno", "Kodna tabela virman"), QStringLiteral("3"));
        QCOMPARE(f.readString("Prejemki", "Podjemne nesrece znesek"), QStringLiteral("4.37"));
        QCOMPARE(IniFile(upn).keys("UPN"), (QStringList{"ZgornjiOdmik", "LeviOdmik"}));
        QCOMPARE(GLO::URNADAN.get(), 7);
        QCOMPARE(GLO::DNINATEDEN.get(), 5);   // from the next start
        QCOMPARE(mz::Decimal(GLO::PODJZNESEKPRISPEVEKNESRECE.get()), mz::Decimal::parse("4.37"));
    }

    // Beside "Vnos plače v BOD" the window says what the box does to the points; the
    // first tab as a picture beside the test.
    void enteredGrossSaysWhatItDoesToThePoints()
    {
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        auto *box = qobject_cast<QCheckBox *>(w->control("Splosno", "Vnos BOD"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("&Vnos plače v BOD"));
        auto *note = w->findChild<QLabel *>(QStringLiteral("note Vnos BOD"));
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains(QStringLiteral("točke in vrednost točke se ne upoštevajo")));
        // beside the box, on its line
        QVERIFY(note->mapTo(w.get(), QPoint(0, 0)).x() > box->mapTo(w.get(), QPoint(0, 0)).x() + box->width() - 1);
        QVERIFY(std::abs(note->mapTo(w.get(), QPoint(0, 0)).y() - box->mapTo(w.get(), QPoint(0, 0)).y()) < box->height());
        // The additional relief's bands are shown but not edited: the calculation takes
        // the bands of its tax year from the reliefs by year, and the box says so.
        for (const char *key : {"DodatnaSplosnaOd 1", "DodatnaSplosnaDo 1", "DodatnaSplosnaZnesek 1",
                                "DodatnaSplosnaOd 2", "DodatnaSplosnaDo 2", "DodatnaSplosnaZnesek 2"}) {
            QVERIFY2(w->control("Olajsava", key), key);
            QVERIFY2(!w->control("Olajsava", key)->isEnabled(), key);
        }
        QVERIFY(w->control("Olajsava", "NeDodatnaSplosnaOlajsava")->isEnabled());   // still applies
        auto *bands = w->findChild<QLabel *>(QStringLiteral("note Olajsava"));
        QVERIFY(bands);
        QVERIFY(bands->text().contains(QStringLiteral("Na obračun ne vpliva")));
        QVERIFY(bands->text().contains(QStringLiteral("»Olajšave po letih«")));
        QVERIFY(bands->toolTip().contains(QStringLiteral("Šifranti › Plače › Dohodnina › Olajšave po letih")));
        QVERIFY(w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/nastavitve_splosno.png")));
    }

    void cancelAfterEditsLeavesEveryGlobalAndWritesNothing()
    {
        IniFile(ini).write("Splosno", "Izracun NETO", "0");
        const QStringList before = globalsSnapshot();
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        auto *neto = qobject_cast<QCheckBox *>(w->control("Splosno", "Izracun NETO"));
        QVERIFY(neto);
        QCOMPARE(mz::withoutAltMark(neto->text()), QStringLiteral("Neto vnos plače"));
        neto->click();
        auto *tecaj = qobject_cast<QLineEdit *>(w->control("EURO", "Tecaj EURO"));
        QTest::keyClicks(tecaj, "1");
        QSignalSpy ended(w.get(), &mz::Window::finished);
        QTest::keyClick(w->tabs(), Qt::Key_F10);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toInt(), int(mz::RequestCancelled));
        QCOMPARE(globalsSnapshot(), before);
        QCOMPARE(IniFile(ini).keys("Splosno"), QStringList{"Izracun NETO"});
        QVERIFY(!QFile::exists(upn));
    }

    void aValueThatBreaksTheCalculationKeepsTheWindowOpen()
    {
        mz::MessageRecorder messages;
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        auto *ure = qobject_cast<QLineEdit *>(w->control("Splosno", "Ur na dan"));
        auto *nadure = qobject_cast<QLineEdit *>(w->control("Nadure", "Nadure"));
        w->tabs()->setCurrentIndex(4);
        ure->setText("25");
        ure->setModified(true);
        QSignalSpy ended(w.get(), &mz::Window::finished);
        w->okButton()->click();
        QCOMPARE(ended.count(), 0);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages().first().text.contains("»Ur za delovni dan«"));
        QCOMPARE(w->tabs()->currentIndex(), 0);   // the field's tab comes forward
        QVERIFY(!QFile::exists(ini));

        ure->setText("abc");
        ure->setModified(true);
        w->okButton()->click();
        QVERIFY(messages.messages().last().text.contains("»Ur za delovni dan«"));

        ure->setText("10");
        ure->setModified(true);
        nadure->setText("-10");
        nadure->setModified(true);
        w->okButton()->click();
        QVERIFY(messages.messages().last().text.contains("»Nadure«"));
        QCOMPARE(w->tabs()->currentIndex(), 4);
        nadure->setText("50");
        nadure->setModified(true);
        w->okButton()->click();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(IniFile(ini).readString("Nadure", "Nadure"), QStringLiteral("50"));
    }

    // The window opens showing what the file holds. A value its field cannot hold is named
    // as the window opens, shown as it is stored, with the keyboard on it; OK refuses it,
    // naming it, and writes nothing until the clerk mends it: never 0 over what it could
    // not read. Then OK writes every key as the window writes them.
    void aStoredValueItsFieldCannotHoldIsShownNamedAndNeverWrittenOver()
    {
        for (const fixtures::StoredSetting &c : fixtures::kStoredSettings) {
            const QByteArray what = QByteArray(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what;
            QFile::remove(ini);
            QVERIFY(fixtures::writeStoredSettings(ini, c));
            const QStringList globals = globalsSnapshot();
            mz::MessageRecorder messages;
            auto w = openWindow<W_Nastavitev_Programa_Vudar>();
            QVERIFY2(w, what.constData());
            QVERIFY(shownAndSaid(w.get()));
            const SettingField &f = ProgramSettings::field(c.section, c.key);
            QWidget *control = w->control(c.section, c.key);
            auto *entry = qobject_cast<QLineEdit *>(control);
            QSignalSpy ended(w.get(), &mz::Window::finished);
            if (c.taken) {
                QVERIFY2(messages.messages().isEmpty(), what.constData());
                if (entry)
                    QCOMPARE(entry->text(), mz::Decimal::parse(c.taken).toDisplay(f.places));
                w->okButton()->click();
                QCOMPARE(ended.count(), 1);
                QCOMPARE(mz::Decimal::parse(IniFile(ini).readString(c.section, c.key)), mz::Decimal::parse(c.taken));
                QCOMPARE(keyCount(IniFile(ini)), 70);
                continue;
            }
            // on opening: named, as stored, the keyboard on it on its tab (this window is
            // where it is mended)
            const QStringList parts = fixtures::refusalParts(c).mid(0, 3);
            QCOMPARE(messages.messages().size(), 1);
            for (const QString &part : parts)
                QVERIFY2(messages.messages()[0].text.contains(part), qPrintable(messages.messages()[0].text));
            if (entry)
                QCOMPARE(entry->text(), QString::fromUtf8(c.stored));
            QCOMPARE(w->focusWidget(), control);
            QVERIFY(w->tabs()->currentWidget()->isAncestorOf(control));

            // OK: refused, naming it, the keyboard back on it; nothing written or set
            w->tabs()->setCurrentIndex(8);
            w->okButton()->click();
            QCOMPARE(ended.count(), 0);
            QCOMPARE(messages.messages().size(), 2);
            for (const QString &part : parts)
                QVERIFY2(messages.messages()[1].text.contains(part), qPrintable(messages.messages()[1].text));
            QCOMPARE(w->focusWidget(), control);
            QVERIFY(w->tabs()->currentWidget()->isAncestorOf(control));
            QCOMPARE(fixtures::readAll(ini), fixtures::storedSettingsFile(c));
            QCOMPARE(globalsSnapshot(), globals);

            // mended, OK writes it and every other key
            if (entry) {
                entry->setText(QStringLiteral("95"));
                entry->setModified(true);
            } else {
                qobject_cast<QCheckBox *>(control)->click();
            }
            w->okButton()->click();
            QCOMPARE(ended.count(), 1);
            QCOMPARE(messages.messages().size(), 2);
            QCOMPARE(IniFile(ini).readString(c.section, c.key), entry ? QStringLiteral("95") : QStringLiteral("1"));
            QCOMPARE(IniFile(ini).readString("Splosno", "Izracun"), QStringLiteral("1"));
            QCOMPARE(keyCount(IniFile(ini)), 70);
        }
    }

    // The additional relief's bands are shown greyed, not edited; one the file holds as
    // no number is typed over where it is shown, as OK waits for it to be mended and
    // start-up sends the clerk to this window to mend it. The other bands stay greyed.
    void aReliefBandItsFieldCannotHoldIsMendedWhereItIsShown()
    {
        QVERIFY(fixtures::writeFile(ini, "[Olajsava]\r\nDodatnaSplosnaZnesek 1=abc\r\n"));
        mz::MessageRecorder messages;
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        QVERIFY(shownAndSaid(w.get()));
        QSignalSpy ended(w.get(), &mz::Window::finished);
        auto *amount = qobject_cast<QLineEdit *>(w->control("Olajsava", "DodatnaSplosnaZnesek 1"));
        QVERIFY(amount);
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.messages()[0].text.contains(QStringLiteral("»Znesek Dodatne Olajšave 1«")));
        QCOMPARE(amount->text(), QStringLiteral("abc"));
        QVERIFY(amount->isEnabled());
        QCOMPARE(w->focusWidget(), amount);
        for (const char *key : {"DodatnaSplosnaOd 1", "DodatnaSplosnaDo 1", "DodatnaSplosnaZnesek 2"})
            QVERIFY2(!w->control("Olajsava", key)->isEnabled(), key);

        amount->setText(QStringLiteral("171,83"));
        amount->setModified(true);
        w->okButton()->click();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(IniFile(ini).readString("Olajsava", "DodatnaSplosnaZnesek 1"), QStringLiteral("171.83"));
    }

    // The margins of UPN.ini are read by the same rule: one the window's field cannot hold
    // is named as the window opens, shown as stored, refused by OK until it is mended, and
    // UPN.ini is left byte for byte until then.
    void aStoredMarginItsFieldCannotHoldIsShownNamedAndNeverWrittenOver()
    {
        for (const fixtures::StoredSetting &c : fixtures::kStoredUpnSettings) {
            const QByteArray what = QByteArray(c.key) + "=" + (c.stored ? c.stored : "(absent)") + ": " + c.what;
            QFile::remove(upn);
            QVERIFY(fixtures::writeStoredSettings(upn, c));
            mz::MessageRecorder messages;
            auto w = openWindow<W_Nastavitev_Programa_Vudar>();
            QVERIFY2(w, what.constData());
            QVERIFY(shownAndSaid(w.get()));
            auto *entry = qobject_cast<QLineEdit *>(w->control(c.section, c.key));
            QVERIFY(entry);
            QSignalSpy ended(w.get(), &mz::Window::finished);
            if (c.taken) {
                QVERIFY2(messages.messages().isEmpty(), what.constData());
                QCOMPARE(entry->text(), QString::fromUtf8(c.taken));
                w->okButton()->click();
                QCOMPARE(ended.count(), 1);
                QCOMPARE(IniFile(upn).readString(c.section, c.key), QString::fromUtf8(c.taken));
                continue;
            }
            QStringList parts = fixtures::refusalParts(c).mid(0, 3);
            parts << QStringLiteral("v UPN.ini");
            QCOMPARE(messages.messages().size(), 1);
            for (const QString &part : parts)
                QVERIFY2(messages.messages()[0].text.contains(part), qPrintable(messages.messages()[0].text));
            QCOMPARE(entry->text(), QString::fromUtf8(c.stored));
            QCOMPARE(w->focusWidget(), entry);
            w->okButton()->click();
            QCOMPARE(ended.count(), 0);
            QCOMPARE(messages.messages().size(), 2);
            for (const QString &part : parts)
                QVERIFY2(messages.messages()[1].text.contains(part), qPrintable(messages.messages()[1].text));
            QCOMPARE(w->focusWidget(), entry);
            QCOMPARE(fixtures::readAll(upn), fixtures::storedSettingsFile(c));

            entry->setText(QStringLiteral("2"));
            entry->setModified(true);
            w->okButton()->click();
            QCOMPARE(ended.count(), 1);
            QCOMPARE(IniFile(upn).readString(c.section, c.key), QStringLiteral("2"));
            QCOMPARE(IniFile(upn).keys("UPN").size(), 2);
        }
    }

    // The sole proprietor's tax office by the same rule: a code its field cannot hold is
    // named as the window opens, shown as stored with the keyboard in it; F2 refuses it,
    // naming it, and writes nothing until the clerk types a code over it: never 0 over
    // what was not read. Every other key is written as always.
    void theSoleProprietorsWindowNamesATaxOfficeItCannotReadAndNeverSavesItAsZero()
    {
        for (const fixtures::StoredSetting &c : fixtures::kStoredMoznostSettings) {
            const QByteArray what = QByteArray("DAI=") + (c.stored ? c.stored : "(absent)") + ": " + c.what;
            QFile::remove(moznost);
            QVERIFY(fixtures::writeStoredSettings(moznost, c));
            mz::MessageRecorder messages;
            auto w = openWindow<W_Nastavitve_sp>();
            QVERIFY2(w, what.constData());
            QVERIFY(shownAndSaid(w.get()));
            QLineEdit *office = w->entry("DAI");
            w->entry("OPI")->setText(QStringLiteral("Janez Novak"));
            if (c.taken) {
                QVERIFY2(messages.messages().isEmpty(), what.constData());
                QCOMPARE(office->text(), QByteArray(c.taken) == "0" ? QString() : QString::fromUtf8(c.taken));
                w->saveAndLeave();
                QVERIFY2(w->hasEnded(), what.constData());
                QCOMPARE(IniFile(moznost).readString("Osnova", "DAI"), QString::fromUtf8(c.taken));
                continue;
            }
            QStringList parts = fixtures::refusalParts(c).mid(0, 3);
            parts << QStringLiteral("v Moznost.ini");
            QCOMPARE(messages.messages().size(), 1);
            for (const QString &part : parts)
                QVERIFY2(messages.messages()[0].text.contains(part), qPrintable(messages.messages()[0].text));
            QCOMPARE(office->text(), QString::fromUtf8(c.stored)); // whole, not cut to four
            QCOMPARE(w->focusWidget(), office);

            // F2: refused, naming it, the keyboard back in it; nothing written
            w->entry("OPI")->setFocus();
            w->saveAndLeave();
            QVERIFY2(!w->hasEnded(), what.constData());
            QCOMPARE(messages.messages().size(), 2);
            for (const QString &part : parts)
                QVERIFY2(messages.messages()[1].text.contains(part), qPrintable(messages.messages()[1].text));
            QCOMPARE(w->focusWidget(), office);
            QCOMPARE(fixtures::readAll(moznost), fixtures::storedSettingsFile(c));
            // the look-up cancelled leaves it unread
            TaxOfficeList::chosen = 0;
            w->lookUpTaxOffice();
            QCOMPARE(office->text(), QString::fromUtf8(c.stored));

            // a code typed over it is saved with every other key
            office->setText(QStringLiteral("12"));
            office->setModified(true);
            w->saveAndLeave();
            QVERIFY2(w->hasEnded(), what.constData());
            QCOMPARE(messages.messages().size(), 2);
            const IniFile f(moznost);
            QCOMPARE(f.readString("Osnova", "DAI"), QStringLiteral("12"));
            QCOMPARE(f.readString("Osnova", "OPI"), QStringLiteral("Janez Novak"));
            QCOMPARE(f.keys("Osnova").size(), 14);
        }
        // a chosen office mends it too
        QVERIFY(fixtures::writeStoredSettings(moznost, fixtures::kStoredMoznostSettings[3]));
        mz::MessageRecorder messages;
        auto w = openWindow<W_Nastavitve_sp>();
        QVERIFY(w);
        TaxOfficeList::chosen = 7;
        w->lookUpTaxOffice();
        QCOMPARE(w->entry("DAI")->text(), QStringLiteral("7"));
        w->saveAndLeave();
        QVERIFY(w->hasEnded());
        QCOMPARE(IniFile(moznost).readString("Osnova", "DAI"), QStringLiteral("7"));
    }

    // The old left margin of 15 mm would put the payment order's right column past the
    // A4 paper's edge: refused on its tab, saved once it is within the paper.
    void aPaymentOrderMarginOffThePaperIsRefused()
    {
        mz::MessageRecorder messages;
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        auto *left = qobject_cast<QLineEdit *>(w->control("UPN", "LeviOdmik"));
        QVERIFY(left);
        QCOMPARE(left->text(), QStringLiteral("0"));
        w->tabs()->setCurrentIndex(8);
        left->selectAll();
        QTest::keyClicks(left, "15");
        left->setModified(true);
        QSignalSpy ended(w.get(), &mz::Window::finished);
        w->okButton()->click();
        QCOMPARE(ended.count(), 0);
        QCOMPARE(messages.messages().size(), 1);
        const QString text = messages.messages().first().text;
        QVERIFY2(text.contains("»UPN izpis odmik levo«") && text.contains("med -4 in 4")
                     && text.contains("čez rob lista A4"),
                 qPrintable(text));
        QCOMPARE(w->tabs()->currentIndex(), 8);
        QVERIFY(!QFile::exists(upn));
        QVERIFY(w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/nastavitve_upn.png")));

        left->selectAll();
        QTest::keyClicks(left, "4");
        left->setModified(true);
        w->okButton()->click();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(IniFile(upn).readString("UPN", "LeviOdmik"), QStringLiteral("4"));
}

    // Amounts are read as a clerk types them ("1.500" is fifteen hundred); a factor
    // keeps its point. The window shows what it took.
    void typedAmountsAreReadAsAClerkTypesThem()
    {
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        const struct {
            const char *section, *key, *typed, *shown, *stored;
        } cases[] = {
            {"Uredba", "Nagrada 10 let", "1.500", "1.500,00", "1500"},
            {"Uredba", "Nagrada 20 let", "1.024,02", "1.024,02", "1024.02"},
            {"Uredba", "Solidarnost", "262.07", "262,07", "262.07"},
            {"Splosno", "Faktor neto bruto", "1.5", "1,50000", "1.5"},
        };
        for (const auto &c : cases) {
            auto *e = qobject_cast<QLineEdit *>(w->control(c.section, c.key));
            QVERIFY(e);
            e->setText(QString::fromUtf8(c.typed));
            e->setModified(true);
        }
        QSignalSpy ended(w.get(), &mz::Window::finished);
        w->okButton()->click();
        QCOMPARE(ended.count(), 1);
        const IniFile f(ini);
        for (const auto &c : cases) {
            QCOMPARE(f.readString(c.section, c.key), QString::fromLatin1(c.stored));
            auto again = openWindow<W_Nastavitev_Programa_Vudar>();
            QCOMPARE(qobject_cast<QLineEdit *>(again->control(c.section, c.key))->text(), QString::fromUtf8(c.shown));
        }
    }

    // A per cent, amount or factor the field cannot take is refused where it is typed,
    // naming the field as the window labels it; the keyboard stays in the field, the
    // window keeps what it had, and OK refuses it again and writes nothing.
    void aValueItsFieldCannotTakeIsRefusedWhereTypedAndNothingStored()
    {
        const struct {
            const char *section, *key, *typed, *said;
        } cases[] = {
            {"Bolniska", "Bolniska do (1)", "12.345", "je dvoumna"},
            {"Bolniska", "Bolniska nad (2)", "12,345", "ima preveč decimalk"},
            {"Prejemki", "Davek AH", "101", "mora biti med 0 in 100"},
            {"Kvota", "Delez spodnje meje", "1.000,5", "mora biti med 0 in 100"},
            {"Dodatek", "Dodatek nocno", "-30", "mora biti med 0 in 999,99"},
            {"Uredba", "Nagrada 10 let", "-8,00", "mora biti med 0 in"},
            {"EURO", "Tecaj EURO", "239.640", "je dvoumna"},
        };
        for (const auto &c : cases) {
            mz::MessageRecorder messages;
            auto w = openWindow<W_Nastavitev_Programa_Vudar>();
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            const SettingField &f = ProgramSettings::field(c.section, c.key);
            const QString before = w->values().text(f);
            auto *e = qobject_cast<QLineEdit *>(w->control(c.section, c.key));
            QVERIFY(e);
            for (int i = 0; i < w->tabs()->count(); ++i)
                if (w->tabs()->widget(i)->isAncestorOf(e))
                    w->tabs()->setCurrentIndex(i);
            e->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), e);
            e->selectAll();
            QTest::keyClicks(e, QString::fromUtf8(c.typed));
            QTest::keyClick(e, Qt::Key_Tab);
            QCOMPARE(messages.messages().size(), 1);
            const QString text = messages.messages().first().text;
            QVERIFY2(text.contains("»" + f.name() + "«") && text.contains(QString::fromUtf8(c.said)), qPrintable(text));
            QTRY_COMPARE(QApplication::focusWidget(), e);
            QCOMPARE(w->values().text(f), before);

            QSignalSpy ended(w.get(), &mz::Window::finished);
            w->okButton()->click();
            QCOMPARE(ended.count(), 0);
            QCOMPARE(messages.messages().size(), 2);
            QCOMPARE(messages.messages().last().text, text);
            QVERIFY(!QFile::exists(ini));
            w->cancel();
        }
    }

    void thePrinterButtonWritesTheChosenPrinterOnlyWhenConfirmed()
    {
        auto w = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(w);
        W_Nastavitev_Programa_Vudar::setPrinterDialog([](QWidget *) { return std::nullopt; });
        w->printerButton()->click();
        QVERIFY(!QFile::exists(ini));
        QCOMPARE(w->printerLabel()->text(), QString());

        W_Nastavitev_Programa_Vudar::setPrinterDialog([](QWidget *) {
            return std::optional<PrinterChoice>(PrinterChoice{"Laser", "Laser", 2, 3});
        });
        w->printerButton()->click();
        W_Nastavitev_Programa_Vudar::setPrinterDialog({});
        const IniFile f(ini);
        QCOMPARE(f.keys("Virman15"), (QStringList{"PRN_Device", "PRN_Port", "PRN_Copy", "PRN_PaperBin"}));
        QCOMPARE(f.readString("Virman15", "PRN_Copy"), QStringLiteral("2"));
        QCOMPARE(w->printerLabel()->text(), QStringLiteral("Laser"));
        QCOMPARE(currentPrinter().device, QStringLiteral("Laser"));
        w->cancel();
        QCOMPARE(keyCount(IniFile(ini)), 4);   // Prekini writes no setting
    }

    void theSoleProprietorsWindowOpensBesideAndSavesItsFourteenKeys()
    {
        auto settings = openWindow<W_Nastavitev_Programa_Vudar>();
        QVERIFY(settings);
        settings->soleProprietorButton()->click();
        W_Nastavitve_sp *sp = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<W_Nastavitve_sp *>(t); w && w->isOpen())
                sp = w;
        QVERIFY(sp);
        QVERIFY(settings->isOpen());
        QCOMPARE(sp->windowTitle(), QStringLiteral("Nastavitve - Nosilec dejavnosti"));
        QCOMPARE(sp->entry("OPI")->text(), QString());
        QCOMPARE(sp->entry("DAI")->text(), QString());   // 0 shows blank

        sp->entry("OPI")->setText("Janez Novak");
        sp->entry("ObmocnaZbornica")->setText("OOZ Kranj");
        // an office the table does not hold: the look-up, cancelled, keeps the code
        TaxOfficeList::chosen = 0;
        TaxOfficeList::calls = 0;
        sp->entry("DAI")->setText("77");
        sp->entry("DAI")->setModified(true);
        QVERIFY(!sp->acceptTaxOffice());
        QCOMPARE(TaxOfficeList::calls, 1);
        QCOMPARE(sp->entry("DAI")->text(), QStringLiteral("77"));
        {
            // a model that is not two digits is refused and the window stays open
            mz::MessageRecorder messages;
            sp->entry("DZS")->setText("S 9");
            sp->saveAndLeave();
            QVERIFY(!sp->hasEnded());
            QCOMPARE(messages.messages().size(), 1);
            QVERIFY2(messages.messages()[0].text.startsWith("Model sklica »S 9«"),
                     qPrintable(messages.messages()[0].text));
        }
        sp->entry("DZS")->setText("SI19");
        sp->saveAndLeave();
        QVERIFY(sp->hasEnded());
        const IniFile f(moznost);
        QCOMPARE(f.keys("Osnova"), (QStringList{"OPI", "ONA", "OMO", "DAI", "DZS", "ZSP", "ZSZ", "ZSO", "ZSR", "VDE",
                                                "SED", "DAV", "ObmocnaZbornica", "Telefon"}));
        QCOMPARE(f.readString("Osnova", "DAI"), QStringLiteral("77"));
        QCOMPARE(f.readString("Osnova", "DZS"), QStringLiteral("19"));
        settings->cancel();

        // shown again next time; a chosen office replaces the typed code
        auto again = openWindow<W_Nastavitve_sp>();
        QVERIFY(again);
        QCOMPARE(again->entry("ObmocnaZbornica")->text(), QStringLiteral("OOZ Kranj"));
        TaxOfficeList::chosen = 12;
        again->lookUpTaxOffice();
        QCOMPARE(again->entry("DAI")->text(), QStringLiteral("12"));
        // a known office and a blank code need no look-up
        DAVCNAIZPOSTAVA office;
        office.ID = 5;
        office.NAZIV = QStringLiteral("Kranj");
        db->store().add(office);
        TaxOfficeList::calls = 0;
        for (const char *code : {"5", ""}) {
            again->entry("DAI")->setText(code);
            again->entry("DAI")->setModified(true);
            QVERIFY(again->acceptTaxOffice());
        }
        QCOMPARE(TaxOfficeList::calls, 0);
        again->close();   // closing without saving writes nothing
        QCOMPARE(IniFile(moznost).readString("Osnova", "DAI"), QStringLiteral("77"));
    }

    void theCompanyFormAddsTheCompanyRowOnceAndThenChangesIt()
    {
        mz::MessageRecorder messages;
        db->store().removeWhere(PODJETJE::table(), {});
        QVERIFY(mz::procedures::has("VALPODJETJE"));
        QVERIFY(mz::procedures::has("W_Nastavitev_Programa_Vudar"));
        QVERIFY(mz::procedures::has("W_Nastavitve_sp"));
        {
            auto w = openWindow<VALPODJETJE>();
            QVERIFY(w);
            QCOMPARE(w->request(), int(mz::InsertRecord));
            auto *naziv = qobject_cast<QLineEdit *>(w->field("NAZIV").editor());
            naziv->setText("Mizarstvo d.o.o.");
            w->save();
            QVERIFY(w->hasEnded());
        }
        PODJETJE row;
        row.SIFRA = 1;
        QVERIFY(db->store().fetch(PODJETJE::KEY_SIFRA, row));
        QCOMPARE(QString(row.NAZIV), QStringLiteral("Mizarstvo d.o.o."));
        {
            auto w = openWindow<VALPODJETJE>();
            QVERIFY(w);
            QCOMPARE(w->request(), int(mz::ChangeRecord));
            QCOMPARE(qobject_cast<QLineEdit *>(w->field("NAZIV").editor())->text(), QStringLiteral("Mizarstvo d.o.o."));
            w->cancel();
        }
        QCOMPARE(db->store().count(PODJETJE::table()), 1);
        QVERIFY(messages.messages().isEmpty());
    }

    // What the clerk types into the company form is checked where it is typed; the
    // message names the field by its label, never by its column.
    void theCompanyFormChecksWhatIsTyped()
    {
        db->store().removeWhere(PODJETJE::table(), {});
        const struct {
            const char *field, *typed, *named;   // named: nullptr when the value passes
            const char *kept;
        } cases[] = {
            {"LETNISKLADUR", "2o88x", "Letni sklad ur", nullptr},
            {"LETNISKLADUR", "2088", nullptr, "2088"},
            {"DAVCNASTEVILKA", "22222228", "Davčna številka", nullptr},
            {"DAVCNASTEVILKA", "SI1234567", "Davčna številka", nullptr},
            {"DAVCNASTEVILKA", "si 12345679", nullptr, "SI12345679"},
            {"DAVCNASTEVILKA", "12345679", nullptr, "12345679"},
            {"MATICNAST", "123456", "Matična številka", nullptr},
            {"MATICNAST", "1234567000", nullptr, "1234567000"},
            // the payer's account of every order, checked as the workers' are
            {"RACUN1", "SI56 1910 0000 0123 439", "IBAN", nullptr},
            {"RACUN1", "SI56 0201 0001 2345 641", nullptr, "SI56020100012345641"},
            // a reference's model is typed as the form prints it, kept as its two digits
            {"MODEL", "SI19", nullptr, "19"},
            {"MODEL", "12", nullptr, "12"},
            {"MODEL", "SIX9", "Model", nullptr},
        };
        for (const auto &c : cases) {
            mz::MessageRecorder messages;
            auto w = openWindow<VALPODJETJE>();
            QVERIFY(w);
            auto *e = qobject_cast<QLineEdit *>(w->field(c.field).editor());
            e->setText(QString::fromUtf8(c.typed));
            const bool taken = w->acceptField(w->field(c.field));
            QCOMPARE(taken, c.named == nullptr);
            if (c.named) {
                QCOMPARE(messages.messages().size(), 1);
                const QString text = messages.messages()[0].text;
                QVERIFY2(text.contains(QString::fromUtf8(c.named)), qPrintable(text));
                QVERIFY2(!text.contains(QString::fromLatin1(c.field)), qPrintable(text));
                w->cancel();
                continue;
            }
            QVERIFY(messages.messages().isEmpty());
            w->save();
            QVERIFY(w->hasEnded());
            PODJETJE row;
            row.SIFRA = 1;
            QVERIFY(db->store().fetch(PODJETJE::KEY_SIFRA, row));
            QCOMPARE(row.value(row.def().fieldIndex(QString::fromLatin1(c.field))).toString().trimmed(), QString::fromUtf8(c.kept));
        }
    }

    // The collective agreement's number is printed in its three places on the statistical
    // forms: a fourth digit is refused as it is typed, the field's length named.
    void theAgreementNumberRefusesAFourthDigitWhereTyped()
    {
        auto w = openWindow<VALPODJETJE>();
        QVERIFY(w);
        auto *e = qobject_cast<QLineEdit *>(w->field("STEVILKAKOLEKTIVNEPOGODBE").editor());
        e->clear();
        QTest::keyClicks(e, QStringLiteral("1234"));
        QCOMPARE(e->text(), QStringLiteral("123"));
        QVERIFY2(QToolTip::isVisible()
                     && QToolTip::text().contains(QStringLiteral("»Številka kolektivne pogodbe« sprejme največ 3 znake")),
                 qPrintable(QToolTip::text()));
        w->cancel();
    }
};

QTEST_MAIN(SettingsWindowsTest)
#include "settings_windows_test.moc"
