#pragma once
// What a report printed, read back from its PDF as a reader would (pdftotext, through
// tests/fixtures/report_text.h), held against the rows the probe read from the source:
// every row must stand in the text, in the rows' order, with each of its names and
// amounts (bench/shown.h).

#include "fixtures/report_text.h"
#include "shown.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// One row as the probe expects it printed: a text that stands on the row's first line
// and nowhere before it (a worker's name, a code), the texts that follow it, in order,
// on that line or on the `span` - 1 lines after it, and those before it on its line.
struct PrintedRow {
    PrintedRow(QString k, QStringList v = {}, QStringList b = {})
        : key(std::move(k)),
          values(std::move(v)),
          before(std::move(b))
    {
    }
    QString key;
    QStringList values;
    QStringList before; // texts that stand on the key's line before it, in order (a code)
};

// The text's lines, each page's lines after the page before.
inline QStringList textLines(const QString &text)
{
    QString t = text;
    t.replace(u'\f', u'\n');
    return t.split(u'\n');
}

// Where `key` stands in `line` as a whole (no letter or digit just before or after it), or -1.
inline qsizetype wordAt(const QString &line, const QString &key)
{
    for (qsizetype at = line.indexOf(key); at >= 0; at = line.indexOf(key, at + 1)) {
        const qsizetype end = at + key.size();
        if ((at == 0 || !line[at - 1].isLetterOrNumber()) && (end >= line.size() || !line[end].isLetterOrNumber()))
            return at;
    }
    return -1;
}

// Where `value` stands in `text` from `from` on, not as a part of a longer word or
// number (an amount 1,50 is not found in 2001,50), or -1.
inline qsizetype valueAt(const QString &text, const QString &value, qsizetype from)
{
    auto part = [](QChar c) { return c.isLetterOrNumber() || c == u'.' || c == u','; };
    for (qsizetype at = text.indexOf(value, from); at >= 0; at = text.indexOf(value, at + 1)) {
        const qsizetype end = at + value.size();
        const bool startFree = !part(value.front()) || at == 0 || !part(text[at - 1]);
        const bool endFree = !part(value.back()) || end >= text.size() || !part(text[end]);
        if (startFree && endFree)
            return at;
    }
    return -1;
}

// The line of `lines`, from `from` on, where `row` stands: its key as a whole word, the
// texts before it on its line, and its values in order from the key on, over at most
// `span` lines, ending before a line holding `nextKey` (the next row's key, if given)
// and before a line holding `blockEnd` (the next record's heading, if given). -1 when
// its key is on no line; else when the first line with its key lacks a text, -2 - that
// line, and what it lacks in `lacks`.
inline qsizetype rowAt(const QStringList &lines, const PrintedRow &row, qsizetype from, int span = 1,
                       const QString &blockEnd = QString(), const QString *nextKey = nullptr,
                       std::string *lacks = nullptr)
{
    qsizetype line = from;
    qsizetype col = -1;
    for (; line < lines.size(); ++line)
        if ((col = wordAt(lines[line], row.key)) >= 0)
            break;
    if (line >= lines.size())
        return -1;
    auto lacking = [&](const QString &v, const char *where) {
        if (lacks)
            *lacks = "lacks \"" + v.toStdString() + "\"" + where + ": " + lines[line].simplified().toStdString();
        return -2 - line;
    };
    qsizetype lead = 0;
    for (const QString &v : row.before) {
        const qsizetype found = valueAt(lines[line].left(col), v, lead);
        if (found < 0)
            return lacking(v, " before it");
        lead = found + v.size();
    }
    QString block = lines[line].mid(col + row.key.size());
    for (int k = 1; k < span && line + k < lines.size(); ++k) {
        if ((!blockEnd.isEmpty() && lines[line + k].contains(blockEnd)) ||
            (nextKey && wordAt(lines[line + k], *nextKey) >= 0))
            break;
        block += u'\n' + lines[line + k];
    }
    qsizetype at = 0;
    for (const QString &v : row.values) {
        const qsizetype found = valueAt(block, v, at);
        if (found < 0)
            return lacking(v, "");
        at = found + v.size();
    }
    return line;
}

// Empty when every row of `rows` stands in `lines` in their order; else what the
// first row that does not stand there lacks. A row's key is looked for, as a whole
// word, from the line after the previous row's; its values in order from the key on,
// over at most `span` lines, ending before the line of the next row's key and before a
// line holding `blockEnd` (the next record's heading), if given.
inline std::string missingRow(const QStringList &lines, const std::vector<PrintedRow> &rows, int span = 1,
                              const QString &blockEnd = QString())
{
    if (rows.empty())
        return "the probe expects no row";
    qsizetype at = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const PrintedRow &row = rows[r];
        const QString *next = r + 1 < rows.size() && rows[r + 1].key != row.key ? &rows[r + 1].key : nullptr;
        std::string lacks;
        const qsizetype line = rowAt(lines, row, at, span, blockEnd, next, &lacks);
        if (line == -1)
            return "row " + std::to_string(r + 1) + " (" + row.key.toStdString() + ") is not printed";
        if (line < 0)
            return "row " + std::to_string(r + 1) + " (" + row.key.toStdString() + ") " + lacks;
        at = line + 1;
    }
    return {};
}

// A laid-out page's texts as lines: the texts of one top (to a tenth of a millimetre)
// left to right, joined by blanks, the lines from the top down.
inline QStringList pageLines(const mz::report::Page &page)
{
    std::vector<std::pair<std::pair<qint64, double>, QString>> texts;
    for (const auto &item : page.items)
        if (const auto *t = std::get_if<mz::report::TextItem>(&item))
            texts.push_back({{qRound64(t->box.top() * 10), t->box.left()}, t->text});
    std::sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList lines;
    qint64 top = -1;
    for (const auto &[at, text] : texts) {
        if (at.first != top || lines.isEmpty())
            lines << QString();
        else
            lines.last() += u' ';
        lines.last() += text;
        top = at.first;
    }
    return lines;
}

// The PDF's text as pdftotext lays it out.
inline QStringList pdfLines(const QString &pdf) { return textLines(fixtures::pdfText(pdf)); }

// The text's pages (pdftotext ends each with a form feed), each as its lines.
inline std::vector<QStringList> textPages(const QString &text)
{
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    std::vector<QStringList> out;
    for (const QString &page : pages)
        out.push_back(page.split(u'\n'));
    return out;
}

// Empty when every page of `pages` shows each of `head`'s rows (each looked for on the
// page by itself, in whatever order the page's lines hold them) and its own number
// after `pageWord` ("Stran 3"); else what the first page that lacks one lacks.
inline std::string missingOnAPage(const std::vector<QStringList> &pages, const std::vector<PrintedRow> &head,
                                  const QString &pageWord, int span = 1)
{
    if (pages.empty())
        return "no page is printed";
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<PrintedRow> rows = head;
        rows.push_back({pageWord + u' ' + QString::number(p + 1)});
        for (const PrintedRow &row : rows)
            if (const std::string wrong = missingRow(pages[p], {row}, span); !wrong.empty())
                return "page " + std::to_string(p + 1) + ": " + wrong;
    }
    return {};
}

// A listing read page by page (textPages). Empty when every page shows each row of
// `head` (each looked for on the page by itself, over its own span of lines), its own
// number after `pageWord` ("Stran 3"), then the items that follow those of the page
// before, in their order (at least one; each over `itemSpan` lines), and after its last
// item the foot `foot` gives for the number of items printed up to there (a running
// total: its key on the line, its values on that line alone); and when every item is
// on a page. Else what the first page that lacks one lacks.
inline std::string wrongPage(const std::vector<QStringList> &pages, const std::vector<std::pair<PrintedRow, int>> &head,
                             const QString &pageWord, const std::vector<PrintedRow> &items, int itemSpan,
                             const std::function<PrintedRow(size_t)> &foot)
{
    if (pages.empty())
        return "no page is printed";
    size_t next = 0; // the first item not yet found
    for (size_t p = 0; p < pages.size(); ++p) {
        const QStringList &lines = pages[p];
        const std::string page = "page " + std::to_string(p + 1) + ": ";
        std::vector<std::pair<PrintedRow, int>> heads = head;
        heads.push_back({PrintedRow(pageWord + u' ' + QString::number(p + 1)), 1});
        for (const auto &[row, span] : heads)
            if (const std::string wrong = missingRow(lines, {row}, span); !wrong.empty())
                return page + "the head's " + wrong;
        const PrintedRow footRow = foot(0);
        qsizetype at = 0;
        const size_t first = next;
        for (; next < items.size(); ++next) {
            const QString *key =
                next + 1 < items.size() && items[next + 1].key != items[next].key ? &items[next + 1].key : nullptr;
            std::string lacks;
            const qsizetype line = rowAt(lines, items[next], at, itemSpan, footRow.key, key, &lacks);
            if (line == -1)
                break;
            if (line < 0)
                return page + "item " + std::to_string(next + 1) + " (" + items[next].key.toStdString() + ") " + lacks;
            at = line + 1;
        }
        if (next == first && next < items.size())
            return page + "item " + std::to_string(next + 1) + " (" + items[next].key.toStdString() +
                   ") is not printed";
        std::string lacks;
        const PrintedRow want = foot(next);
        const qsizetype line = rowAt(lines, want, at, 1, QString(), nullptr, &lacks);
        if (line == -1)
            return page + "no foot (" + want.key.toStdString() + ") after its items";
        if (line < 0)
            return page + "its foot after " + std::to_string(next) + " items " + lacks;
    }
    if (next < items.size())
        return "item " + std::to_string(next + 1) + " (" + items[next].key.toStdString() + ") is not printed";
    return {};
}

} // namespace bench
