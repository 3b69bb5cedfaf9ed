#pragma once
// What the printed listings share: the fonts, the number formats of their columns,
// the period line, and a report whose rows are read through a connection of its own
// on the thread that lays the pages out.

#include "platform/core/decimal.h"
#include "platform/report/layout.h"
#include "platform/store/readtransaction.h"
#include "platform/store/store.h"

#include <QString>

#include <functional>

namespace data::listing {

// Arial and Times New Roman of the printed forms: their metric twins.
mz::report::FontSpec sans(double size = 9, bool bold = false);
mz::report::FontSpec serif(double size = 10, bool bold = false);

// Amounts right-aligned: "1.234,56", a leading minus, blank for 0.
QString amountText(const mz::Decimal &amount);
// A month as two digits, a year as four, each blank when 0.
QString monthText(int month);
QString yearText(int year);
// A line number or a worker code with leading zeros: "001", "000 123".
QString lineNumberText(qint64 n);
QString workerCodeText(qint64 code);

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A listing report. Whatever stopped the reading is kept for the window to show.
class ListingReport : public mz::report::ReportJob {
public:
    QString error() const { return error_; }

protected:
    QString error_;
};

// A report over rows of type Row read from the data folder's database: `open` starts
// the reading on the given store (opened on the laying-out thread) and gives the rows.
// The whole report reads one picture of the data, inside one read transaction (which
// also spares SQLite taking and leaving its read lock for every statement): neither
// `open` nor the rows' reading may write through the store.
template <class Row>
class StoreReport : public ListingReport, public mz::report::Layout<Row> {
public:
    using Open = std::function<mz::report::RecordSource<Row>(mz::Store &)>;

    StoreReport(mz::report::ReportInfo info, QString databasePath, Open open)
        : info_(std::move(info)), path_(std::move(databasePath)), open_(std::move(open))
    {
    }

    const mz::report::ReportInfo &info() const override { return info_; }

    void layout(mz::report::BandWriter &writer, mz::report::RunControl &control) override
    {
        error_.clear();
        writer.setTitle(info_.title);
        this->begin(writer);
        try {
            mz::Store store(path_);
            mz::ReadTransaction reading(store);
            mz::report::RecordSource<Row> source = open_(store);
            qint64 done = 0;
            control.progress(0, source.count);
            while (!control.cancelled()) {
                std::optional<Row> row = source.next(control.stopToken());
                if (!row || control.cancelled())
                    break;
                this->feed(*row);
                control.progress(source.progressAfter(++done), source.count);
            }
            if (!control.cancelled())
                this->end();
        } catch (const mz::StoreError &e) {
            error_ = QString::fromUtf8(e.what());
        }
    }

private:
    mz::report::ReportInfo info_;
    QString path_;
    Open open_;
};

} // namespace data::listing
