// The printed recapitulation of the fixture month: its lines in the list's order with the
// rules and bold lines set by their codes, the page header, a run or company that is not
// stored, an empty month, and the PDF read back.

#include "reports/runprints/recapitulationreport.h"
#include "runprints_fixture.h"


using mz::report::Document;
using mz::report::Page;
using runprintstest::kMonth;
using runprintstest::kYear;
using runprintstest::lineOf;

namespace {

class RecapitulationPages : public runprintstest::MonthWithSlips {
protected:
    Document print(int year = kYear, int month = kMonth)
    {
        auto report = reports::runprints::recapitulationReport(store->path(), year, month, fixtures::kCompany);
        return runprintstest::layOut(*report);
    }

    // The run's codes in print order, as the recapitulation list shows them.
    QStringList storedCodes()
    {
        QStringList codes;
        PLACAREKAPITULACIJA r;
        for (mz::Cursor c = store->read(PLACAREKAPITULACIJA::KEY_LETOMESECSORT,
                                        mz::Where().eq("LETO", kYear).eq("MESEC", kMonth));
             c.next(r);)
            codes << r.KODA.trimmed();
        return codes;
    }
};

// The body of the pages as printed, top to bottom: "—" for a rule across the page, a
// line's code, "*" after it when the line prints bold.
QStringList trace(const Document &d)
{
    QStringList out;
    for (const Page &p : d.pages) {
        const double bodyTop = 10 + 40;   // below the page header
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            if (const auto *l = std::get_if<mz::report::LineItem>(&p.items[i]);
                l && l->from.y() > bodyTop && qAbs(l->to.x() - l->from.x() - 190) < 0.01) {
                out << QStringLiteral("—");
            } else if (const auto *t = std::get_if<mz::report::TextItem>(&p.items[i]);
                       t && t->box.top() > bodyTop - 0.01 && qAbs(t->box.left() - 12) < 0.01) {
                // the line's text follows its code
                const auto *name = std::get_if<mz::report::TextItem>(&p.items[i + 1]);
                out << t->text + (name && name->font.bold ? QStringLiteral("*") : QString());
            }
        }
    }
    return out;
}

TEST_F(RecapitulationPages, LinesInTheListsOrderWithRulesAndBoldByCode)
{
    const QStringList t = trace(print());
    QStringList codes;
    for (const QString &s : t)
        if (s != QStringLiteral("—"))
            codes << QString(s).remove(QLatin1Char('*'));
    EXPECT_EQ(codes, storedCodes());
    const QString joined = t.join(u' ');
    // Each code with its neighbours: a rule before it, bold, a rule after it.
    const struct {
        const char *code;
        bool before, bold, after;
    } cases[] = {
        {"110", true, true, true},   {"290", false, false, true}, {"310", true, false, true},
        {"360", false, true, true},  {"370", false, false, true}, {"410", true, false, true},
        {"600", true, true, true},   {"900", false, true, false}, {"910", false, true, true},
        {"920", false, true, true},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        const qsizetype i = t.indexOf(c.bold ? code + u'*' : code);
        if (!codes.contains(code))
            continue;
        ASSERT_GE(i, 0) << c.code << (c.bold ? " bold" : " plain") << " in " << joined.toStdString();
        if (c.before) {   // (a rule may also stand there after the line before)
            EXPECT_EQ(t[i - 1], QStringLiteral("—")) << c.code << " in " << joined.toStdString();
        }
        EXPECT_EQ(i + 1 < t.size() && t[i + 1] == QStringLiteral("—"), c.after) << c.code << " in " << joined.toStdString();
    }
    // The fixture month has the lines the rules and bold lines turn on.
    for (const char *code : {"110", "360", "900", "920", "290", "370"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(code))) << code;
    // A plain detail line has no rule of its own and prints plain.
    const QString first = codes.first();
    EXPECT_EQ(t.first(), first) << joined.toStdString();
}

TEST_F(RecapitulationPages, PageHeaderNamesTheRunAndTheCompany)
{
    const Document d = print();
    ASSERT_FALSE(d.empty());
    const Page &p = d.pages[0];
    PLACA run;
    run.LETO = kYear;
    run.MESEC = kMonth;
    ASSERT_TRUE(store->fetch(PLACA::KEY_LETOMESEC, run));
    EXPECT_EQ(lineOf(p, QStringLiteral("REKAPITULACIJA PLAČE")), (QStringList{run.REK1_3.trimmed(), "2012/ 6"}));
    PODJETJE cfg;
    cfg.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, cfg));
    EXPECT_EQ(lineOf(p, QStringLiteral("Davčna št.:")), QStringList{cfg.DAVCNASTEVILKA.trimmed()});
    EXPECT_EQ(lineOf(p, QStringLiteral("Matična št.:")), QStringList{cfg.MATICNAST.trimmed()});
    EXPECT_EQ(lineOf(p, QStringLiteral("Naziv kode")), (QStringList{"Količina", "Za podjetje", "Za zaposlene"}));
    EXPECT_EQ(p.find(cfg.NAZIV.trimmed()).size(), 1u);
}

TEST_F(RecapitulationPages, RunAndCompanyNotStoredPrintZerosAndBlanks)
{
    store->removeWhere(PLACA::table(), mz::Where().eq("LETO", kYear).eq("MESEC", kMonth));
    store->removeWhere(PODJETJE::table(), mz::Where());
    const Document d = print();
    ASSERT_FALSE(d.empty());
    const Page &p = d.pages[0];
    EXPECT_EQ(lineOf(p, QStringLiteral("REKAPITULACIJA PLAČE")), (QStringList{"", "0000/ 0"}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Davčna št.:")), QStringList{""});
    EXPECT_EQ(trace(d).contains(QStringLiteral("110*")), true);   // the lines print as stored
}

TEST_F(RecapitulationPages, MonthWithoutLinesIsAnEmptyReport)
{
    auto report = reports::runprints::recapitulationReport(store->path(), kYear, kMonth + 1, fixtures::kCompany);
    const auto result = mz::report::runReport(*report, {mz::report::Destination::Pdf, path("prazno.pdf")});
    EXPECT_EQ(result.status, mz::report::RunResult::Status::Empty);
    EXPECT_FALSE(QFileInfo::exists(path("prazno.pdf")));
}

TEST_F(RecapitulationPages, PdfReadBack)
{
    PODJETJE cfg;
    cfg.SIFRA = fixtures::kCompany;
    ASSERT_TRUE(store->fetch(PODJETJE::KEY_SIFRA, cfg));
    cfg.NAZIV = QStringLiteral("Kovinarstvo Čebašek Žužemberk d.o.o.");
    store->put(cfg);
    auto report = reports::runprints::recapitulationReport(store->path(), kYear, kMonth, fixtures::kCompany);
    const QString text = runprintstest::pdfText(*report, path("rekapitulacija.pdf"), QStringLiteral("R_Rekapitulacija_Vudar_stran1"));
    for (const char *t : {"REKAPITULACIJA PLAČE", "Kovinarstvo Čebašek Žužemberk d.o.o.", "2012/ 6", "Za zaposlene"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}

TEST(RecapitulationPeriod, YearSlashMonthInTwoPlaces)
{
    EXPECT_EQ(reports::runprints::runPeriodText(2012, 6), QStringLiteral("2012/ 6"));
    EXPECT_EQ(reports::runprints::runPeriodText(2012, 13), QStringLiteral("2012/13"));
    EXPECT_EQ(reports::runprints::runPeriodText(0, 0), QStringLiteral("0000/ 0"));
}

} // namespace
