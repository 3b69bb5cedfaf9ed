#pragma once
// A report described by its bands over records of type Rec: page header and
// footer, detail bands, groups with headers, footers and page breaks, and
// totals. A report is then only its record source and these bands:
//
//   Report<Row> r({"R_Primer", "Izpis", "Primer"}, fromVector(rows));
//   auto &sum = r.sum([](const Row &x) { return x.amount; });
//   r.pageHeader(12, [](Band &b, const Row &) { b.text(0, 0, 190, 6, "Primer"); });
//   auto &worker = r.group([](const Row &x) { return x.worker; }).newPage();
//   auto &workerSum = worker.sum([](const Row &x) { return x.amount; });
//   worker.footer(6, [&](Band &b, const Row &x) { b.text(100, 0, 40, 5, text(workerSum.value())); });
//   r.detail(5, [](Band &b, const Row &x) { b.text(0, 0, 80, 5, x.name); });
//   r.pageFooter(8, [&](Band &b, const Row &) { b.text(100, 0, 40, 5, text(sum.value())); });

#include "platform/report/job.h"

#include <QVariant>

#include <deque>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace mz::report {

// A sum the layout keeps; read it in a band with value().
template <class T>
class Total {
public:
    const T &value() const { return value_; }

private:
    template <class>
    friend class Layout;
    T value_{};
};

template <class Rec>
class Layout {
public:
    using Draw = std::function<void(Band &, const Rec &)>;
    using Key = std::function<QVariant(const Rec &)>;

    class Group {
    public:
        Group &header(double height, Draw draw) { header_ = {height, std::move(draw)}; return *this; }
        Group &footer(double height, Draw draw) { footer_ = {height, std::move(draw)}; return *this; }
        // Every group after the first starts on a new page.
        Group &newPage(bool on = true) { newPage_ = on; return *this; }
        // A sum over the group's records, restarted at each break of the group.
        template <class F>
        auto &sum(F field) { return owner_->addTotal(std::move(field), level_); }

    private:
        friend class Layout;
        Group(Layout *owner, int level, Key key) : owner_(owner), level_(level), key_(std::move(key)) {}
        struct Part { double height = 0; Draw draw; };
        Layout *owner_;
        int level_;
        Key key_;
        Part header_;
        Part footer_;
        bool newPage_ = false;
    };

    Layout() = default;
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;

    Layout &pageHeader(double height, Draw draw) { pageHeader_ = {height, std::move(draw)}; return *this; }
    Layout &pageFooter(double height, Draw draw) { pageFooter_ = {height, std::move(draw)}; return *this; }
    // Detail bands print in the order they were added, once per record.
    Layout &detail(double height, Draw draw) { details_.push_back({height, std::move(draw), {}}); return *this; }
    // A detail band printed only for the records `when` accepts (a rule under a total).
    Layout &detailIf(std::function<bool(const Rec &)> when, double height, Draw draw)
    {
        details_.push_back({height, std::move(draw), std::move(when)});
        return *this;
    }
    // Groups nest in the order they are added: the first is the outermost.
    Group &group(Key key)
    {
        groups_.push_back(Group(this, int(groups_.size()), std::move(key)));
        return groups_.back();
    }
    // A sum over all records printed so far, never restarted: in a page
    // footer it shows the running total, on the last page the report's total.
    template <class F>
    auto &sum(F field) { return addTotal(std::move(field), -1); }

    void begin(BandWriter &writer)
    {
        writer_ = &writer;
        prev_.reset();
        current_ = nullptr;
        for (auto &t : totals_)
            t.reset();
        writer.setPageHeader({pageHeader_.height, [this](Band &b) {
                                  if (pageHeader_.draw && current_)
                                      pageHeader_.draw(b, *current_);
                              }});
        writer.setPageFooter({pageFooter_.height, [this](Band &b) {
                                  if (const Rec *r = prev_ ? &*prev_ : current_; pageFooter_.draw && r)
                                      pageFooter_.draw(b, *r);
                              }});
    }

    void feed(const Rec &rec)
    {
        current_ = &rec;
        int from = 0;
        if (prev_) {
            from = int(groups_.size());
            for (int i = 0; i < int(groups_.size()); ++i)
                if (groups_[i].key_(*prev_) != groups_[i].key_(rec)) {
                    from = i;
                    break;
                }
            closeGroups(from);
        }
        for (int i = from; i < int(groups_.size()); ++i) {
            Group &g = groups_[i];
            if (g.newPage_)
                writer_->breakPage();
            if (g.header_.draw)
                print(g.header_.height, g.header_.draw, rec);
        }
        for (const auto &d : details_)
            if (!d.when || d.when(rec))
                print(d.height, d.draw, rec);
        for (auto &t : totals_)
            t.add(rec);
        prev_ = rec;
        current_ = &*prev_;
    }

    // Prints the footers of the groups still open; the writer's finish() follows.
    void end()
    {
        if (prev_)
            closeGroups(0);
    }

private:
    struct Slot {
        int level; // -1: never restarted
        std::function<void(const Rec &)> add;
        std::function<void()> reset;
    };

    template <class F>
    auto &addTotal(F field, int level)
    {
        using T = std::decay_t<std::invoke_result_t<F &, const Rec &>>;
        auto total = std::make_shared<Total<T>>();
        Total<T> *raw = total.get();
        keep_.push_back(total);
        totals_.push_back(Slot{level,
                               [raw, f = std::move(field)](const Rec &r) { raw->value_ = raw->value_ + f(r); },
                               [raw] { raw->value_ = T{}; }});
        return *raw;
    }

    void closeGroups(int from)
    {
        for (int i = int(groups_.size()) - 1; i >= from; --i) {
            Group &g = groups_[i];
            if (g.footer_.draw)
                print(g.footer_.height, g.footer_.draw, *prev_);
            for (auto &t : totals_)
                if (t.level == i)
                    t.reset();
        }
    }

    void print(double height, const Draw &draw, const Rec &rec)
    {
        writer_->print({height, [&draw, &rec](Band &b) { draw(b, rec); }});
    }

    struct Part { double height = 0; Draw draw; };
    Part pageHeader_;
    Part pageFooter_;
    struct Detail {
        double height = 0;
        Draw draw;
        std::function<bool(const Rec &)> when;
    };
    std::vector<Detail> details_;
    std::deque<Group> groups_;
    std::vector<Slot> totals_;
    std::vector<std::shared_ptr<void>> keep_;
    BandWriter *writer_ = nullptr;
    std::optional<Rec> prev_;
    const Rec *current_ = nullptr;
};

// Records one by one: next() gives the following record or nothing at the
// end; it may stop early when the token asks it to. count, when known (not
// below 1), is the number of records next() will give, for the per cent. A
// source whose records would cost as much to count first as to read tells its
// progress in steps of its own instead (a period's months and workers): count
// is then the steps of the whole reading, and reached() those passed by the
// record read last.
template <class Rec>
struct RecordSource {
    std::function<std::optional<Rec>(std::stop_token)> next;
    qint64 count = -1;
    std::function<qint64()> reached = {};

    // How far the reading is after its `records`th record, of count.
    qint64 progressAfter(qint64 records) const { return reached ? reached() : records; }
};

// A source over records already in memory.
template <class Rec>
RecordSource<Rec> fromVector(std::vector<Rec> rows)
{
    auto data = std::make_shared<std::vector<Rec>>(std::move(rows));
    auto pos = std::make_shared<std::size_t>(0);
    const qint64 n = qint64(data->size());
    return {[data, pos](std::stop_token) -> std::optional<Rec> {
                if (*pos >= data->size())
                    return std::nullopt;
                return (*data)[(*pos)++];
            },
            n};
}

template <class Rec>
class Report : public ReportJob, public Layout<Rec> {
public:
    explicit Report(ReportInfo info, RecordSource<Rec> source = {})
        : info_(std::move(info)), source_(std::move(source))
    {
    }

    void setSource(RecordSource<Rec> source) { source_ = std::move(source); }
    const ReportInfo &info() const override { return info_; }

    void layout(BandWriter &writer, RunControl &control) override
    {
        writer.setTitle(info_.title);
        this->begin(writer);
        if (!source_.next)
            return;
        qint64 done = 0;
        control.progress(0, source_.count);
        while (!control.cancelled()) {
            std::optional<Rec> rec = source_.next(control.stopToken());
            if (!rec || control.cancelled())
                break;
            this->feed(*rec);
            control.progress(source_.progressAfter(++done), source_.count);
        }
        if (!control.cancelled())
            this->end();
    }

private:
    ReportInfo info_;
    RecordSource<Rec> source_;
};

} // namespace mz::report
