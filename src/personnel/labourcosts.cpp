#include "personnel/labourcosts.h"

#include "platform/store/digest.h"
#include "platform/store/groupreader.h"

#include <array>
#include <bit>
#include <span>

namespace personnel {

using mz::Decimal;

const QList<PayCodeField> &payCodeFields()
{
    static const QList<PayCodeField> fields{
        {&STROSKIDELA::BOD,
         {"001", "002", "003", "004", "006", "007", "008", "009", "010", "011", "012", "020", "021",
          "025", "028", "030", "031", "033", "035", "041", "042", "043", "044", "045", "046"}},
        {&STROSKIDELA::BODNADURE, {"040"}},
        // The wage compensation the employer bears: sick pay within the first 30 days
        // (060 to 062); the later sick pay the insurer refunds is no cost of the employer.
        {&STROSKIDELA::NADOMESTILOPLACE, {"060", "061", "062"}},
        {&STROSKIDELA::BODOSEBNAUSPESNOST, {"030", "031"}},
        {&STROSKIDELA::STROSKIZDELOM, {"070", "071", "072", "073", "074", "075", "076"}},
        {&STROSKIDELA::REGRES, {"026"}},
        {&STROSKIDELA::LJUBILEJNANAGRADA, {"081", "082", "083"}},
        {&STROSKIDELA::SOLIDARNOSTNAPOMOC, {"085"}},
        {&STROSKIDELA::ODPRAVNINA, {"084"}},
        {&STROSKIDELA::OSTALISTROSKIDELA, {"301"}},
    };
    return fields;
}

const QList<ContributionField> &contributionFields()
{
    static const QList<ContributionField> fields{
        {&STROSKIDELA::DE_POKOJINA, 402},    {&STROSKIDELA::DE_ZDRAVSTVO, 401},
        {&STROSKIDELA::DE_STARSEVSTVO, 404}, {&STROSKIDELA::DE_ZAPOSLOVANJE, 403},
        {&STROSKIDELA::ZA_POKOJINA, 302},    {&STROSKIDELA::ZA_ZDRAVSTVO, 301},
        {&STROSKIDELA::ZA_STARSEVSTVO, 304}, {&STROSKIDELA::ZA_ZAPOSLOVANJE, 303},
    };
    return fields;
}

Decimal contributionAmount(mz::Store &store, qint32 year, qint32 month, qint32 worker, qint16 code)
{
    POSTAVKELISTAPRISPEVKI line;
    line.clear();
    line.LETO = year;
    line.MESEC = quint8(month);
    line.ID = worker;
    line.SIFRA = code;
    if (!store.fetch(POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, line))
        return Decimal();
    return line.ZNESEK;
}

namespace {

bool rowExists(mz::Store &store, qint32 year, qint32 month, qint32 worker)
{
    STROSKIDELA existing;
    existing.clear();
    existing.LETO = year;
    existing.MESEC = month;
    existing.SDELAVEC = worker;
    return store.fetch(STROSKIDELA::KEY_LETOMESECDELAVEC, existing);
}

// The fields of payCodeFields() a pay code counts in, as bits by the fields' places,
// for every three-digit code by its number: an item finds its fields without a search.
class FieldsOfCodes {
public:
    FieldsOfCodes()
    {
        const QList<PayCodeField> &fields = payCodeFields();
        Q_ASSERT(fields.size() <= kMostFields);
        for (int i = 0; i < fields.size(); ++i)
            for (const QString &code : fields[i].codes)
                bits_[size_t(numberOf(code))] |= Bits(1u << i);
    }
    using Bits = quint16;
    static constexpr int kMostFields = 16;
    // The fields of a code as stored (blanks around it allowed); none for a code that is
    // not three digits.
    Bits of(const QString &stored) const
    {
        const int n = numberOf(QStringView(stored).trimmed());
        return n < 0 ? 0 : bits_[size_t(n)];
    }

private:
    static int numberOf(QStringView code)
    {
        if (code.size() != 3)
            return -1;
        int n = 0;
        for (QChar c : code) {
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    }
    std::array<Bits, 1000> bits_{};
};

// What a slip's row is read from besides the slip: its items, its contribution lines and
// its worker's account, each through one statement for every slip, read on from the
// slip before when the slips come in their key's order.
struct SlipLines {
    explicit SlipLines(mz::Store &store)
        : items(store, POSTAVKELISTA::KEY_LETOMESEC, 3),
          contributions(store, POSTAVKELISTAPRISPEVKI::KEY_LETOMESEC, 3),
          workers(store, DELAVCI::KEY_SIFRA, 1, {}, {QStringLiteral("TRANSAKCIJSKIRACUN")})
    {
    }
    mz::GroupReader<POSTAVKELISTA> items;
    mz::GroupReader<POSTAVKELISTAPRISPEVKI> contributions;
    mz::GroupReader<DELAVCI> workers;
};

// The row of `slip`: its items summed by the table of pay codes, its contribution lines
// by theirs.
STROSKIDELA rowOfSlip(SlipLines &lines, const LISTA &slip)
{
    static const FieldsOfCodes fieldsOf;
    const QList<PayCodeField> &fields = payCodeFields();
    std::array<Decimal, FieldsOfCodes::kMostFields> sums{};
    POSTAVKELISTA itemKey;
    itemKey.clear();
    itemKey.LETO = slip.LETO;
    itemKey.MESEC = slip.MESEC;
    itemKey.ID = slip.ID;
    for (const POSTAVKELISTA &item : lines.items.readNext(itemKey))
        for (FieldsOfCodes::Bits in = fieldsOf.of(item.KODA); in != 0; in &= FieldsOfCodes::Bits(in - 1)) {
            const int i = std::countr_zero(unsigned(in));
            sums[size_t(i)] = sums[size_t(i)] + Decimal(item.BRUTO);
        }

    STROSKIDELA row;
    row.clear();
    row.LETO = slip.LETO;
    row.MESEC = slip.MESEC;
    row.SDELAVEC = slip.ID;
    DELAVCI workerKey;
    workerKey.ID = slip.ID;
    if (const std::span<const DELAVCI> who = lines.workers.readNext(workerKey); !who.empty())
        row.TRR = who.front().TRANSAKCIJSKIRACUN;
    for (int i = 0; i < fields.size(); ++i)
        row.*(fields[i].field) = sums[size_t(i)];
    row.BODDELODAJALEC = Decimal(row.BOD) + Decimal(row.BODNADURE);
    row.PLACA = Decimal(slip.NETO);
    // Each contribution as S_PRISPEVEK_ZNESEK reads it, the slip's lines read once.
    POSTAVKELISTAPRISPEVKI lineKey;
    lineKey.clear();
    lineKey.LETO = slip.LETO;
    lineKey.MESEC = slip.MESEC;
    lineKey.ID = slip.ID;
    for (const POSTAVKELISTAPRISPEVKI &line : lines.contributions.readNext(lineKey))
        for (const ContributionField &f : contributionFields())
            if (f.code == line.SIFRA)
                row.*(f.field) = Decimal(line.ZNESEK);
    return row;
}

} // namespace

std::optional<STROSKIDELA> labourCostOfSlip(mz::Store &store, qint32 worker, qint32 year, qint32 month)
{
    LISTA slip;
    slip.clear();
    slip.LETO = year;
    slip.MESEC = quint8(month);
    slip.ID = worker;
    if (month < 1 || month > 255 || !store.fetch(LISTA::KEY_LETOMESEC, slip))
        return std::nullopt;
    SlipLines lines(store);
    return rowOfSlip(lines, slip);
}

bool addLabourCost(mz::Store &store, qint32 worker, qint32 year, qint32 month)
{
    std::optional<STROSKIDELA> row = labourCostOfSlip(store, worker, year, month);
    if (!row || rowExists(store, year, month, worker))
        return false;
    store.add(*row);
    return true;
}

mz::Where CostRange::rows() const
{
    return mz::Where().eq("LETO", year).between("MESEC", fromMonth, toMonth);
}

bool labourCostsExist(mz::Store &store, const CostRange &range)
{
    return store.count(STROSKIDELA::table(), range.rows()) > 0;
}

QString notPreparedNotice(mz::Store &store, qint32 year)
{
    const mz::Where ofYear = mz::Where().eq(QStringLiteral("LETO"), year);
    if (store.count(STROSKIDELA::table(), ofYear) > 0 || store.count(LISTA::table(), ofYear) == 0)
        return {};
    return QStringLiteral("Stroški dela za leto %1 še niso pripravljeni iz plačilnih list: zaženite Kadrovska "
                          "evidenca › Priprava podatkov.")
        .arg(year);
}

QByteArray labourCostsDigest(mz::Store &store, qint32 year)
{
    return mz::rowsDigest(store, {QStringLiteral("STROSKIDELA")}, QStringLiteral("LETO"), year);
}

QString labourCostsChangedMeanwhileText(qint32 year)
{
    return QStringLiteral("Stroške dela za leto %1 je medtem pripravil ali spremenil drug uporabnik.|"
                          "Nič ni bilo pripravljeno.")
        .arg(year);
}

PreparationResult prepareLabourCosts(mz::Store &store, const CostRange &range, bool replace, mz::JobControl &control,
                                     const std::optional<QByteArray> &digestAsked)
{
    PreparationResult result;
    if (digestAsked && labourCostsDigest(store, range.year) != *digestAsked) {
        result.changedMeanwhile = true;
        return result;
    }
    if (replace) {
        result.deleted = store.count(STROSKIDELA::table(), range.rows());
        store.removeWhere(STROSKIDELA::table(), range.rows());
    }
    const mz::Where slips = range.rows();
    result.slips = store.count(LISTA::table(), slips);
    control.progress(0, result.slips);
    LISTA slip;
    SlipLines lines(store);
    qint64 done = 0;
    for (mz::Cursor c = store.read(LISTA::KEY_LETOMESEC, slips); c.next(slip);) {
        // Without replacing, a row already there stays as it is.
        if (replace || !rowExists(store, slip.LETO, slip.MESEC, slip.ID)) {
            STROSKIDELA row = rowOfSlip(lines, slip);
            store.add(row);
            ++result.added;
        }
        control.progress(++done, result.slips);
    }
    return result;
}

} // namespace personnel
