/*
 * Turns a laid-out document into static HTML: a folder with one file per page, a folder of PNG
 * images, and the chosen file, which repeats the first page and links into both folders. Each page
 * is a millimetre-sized sheet with an SVG layer for lines, boxes and fills, and positioned
 * elements above it for texts and images. Everything is first built in a temporary folder beside
 * the target. Only when all of it is written are the two folders and then the chosen file renamed
 * into place, so a failure while building leaves an earlier export as it was.
 */
#include "platform/report/htmlwriter.h"

#include <QDir>
#include "platform/core/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>

namespace mz::report {

namespace {

// Always a decimal point, whatever the user's locale: a decimal comma would break the CSS lengths
// and SVG coordinates built from these numbers.
QString num(double v) { return QString::number(v, 'f', 2); }

// Double quotes are escaped too, so the result also fits inside a double-quoted attribute.
QString esc(const QString &s) { return s.toHtmlEscaped(); }

// `page` counts from 1. Links and written files both take their names from here, which keeps them
// in step.
QString pageFile(const HtmlTexts &t, int page) { return t.pagePrefix + QString::number(page) + ".html"; }

// `index` counts from 0 but the file names from 1: at index 2 of 5 pages the reader is on page 3,
// "previous" links to page 2 (`index`) and "next" to page 4 (`index + 2`). `linkPrefix` is the way
// from the linking file to the page folder, empty for files already in it.
QString navigation(const Document &doc, int index, const HtmlTexts &t, const QString &linkPrefix)
{
    const int n = doc.pageCount();
    auto link = [&](const QString &text, int page, bool enabled) {
        return enabled ? QStringLiteral("<a href=\"%1\">%2</a>").arg(esc(linkPrefix + pageFile(t, page)), esc(text))
                       : QStringLiteral("<span>%1</span>").arg(esc(text));
    };
    // Returning false from onsubmit keeps the browser from sending the form, which would reload
    // the page instead of going to the selected file.
    QString html = QStringLiteral("<div class=\"nav\">") + link(t.first, 1, index > 0) + ' ' +
                   link(t.previous, index, index > 0) + ' ' + link(t.next, index + 2, index + 1 < n) + ' ' +
                   link(t.last, n, index + 1 < n) +
                   QStringLiteral(" <form onsubmit=\"location.href=this.s.value;return false\"><label>%1 "
                                  "<select name=\"s\">")
                       .arg(esc(t.choosePage));
    for (int p = 1; p <= n; ++p)
        html += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                    .arg(esc(linkPrefix + pageFile(t, p)), p == index + 1 ? QStringLiteral(" selected") : QString(),
                         esc(t.pagePrefix + QString::number(p)));
    html += QStringLiteral("</select></label> <button type=\"submit\">%1</button></form></div>\n").arg(esc(t.goToPage));
    return html;
}

// The box is a flex container, so justify-content places the text horizontally and align-items
// vertically. Without a matching flag the text sits left and vertically centred.
QString textStyle(const TextItem &t)
{
    QString justify = QStringLiteral("flex-start");
    if (t.alignment & Qt::AlignRight)
        justify = QStringLiteral("flex-end");
    else if (t.alignment & Qt::AlignHCenter)
        justify = QStringLiteral("center");
    QString align = QStringLiteral("center");
    if (t.alignment & Qt::AlignTop)
        align = QStringLiteral("flex-start");
    else if (t.alignment & Qt::AlignBottom)
        align = QStringLiteral("flex-end");
    // The first arg call fills %1 to %9 and the second the two markers left, %10 and %11. Guide
    // grey wins over the text's own colour; an invalid colour adds nothing and leaves the
    // browser's default.
    return QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;font-family:'%5';font-size:%6pt;"
                          "font-weight:%7;font-style:%8;justify-content:%9;align-items:%10;overflow:%11")
        .arg(num(t.box.x()), num(t.box.y()), num(t.box.width()), num(t.box.height()), esc(t.font.family),
             num(t.font.pointSize), t.font.bold ? QStringLiteral("bold") : QStringLiteral("normal"),
             t.font.italic ? QStringLiteral("italic") : QStringLiteral("normal"), justify)
        .arg(align, t.clip ? QStringLiteral("hidden") : QStringLiteral("visible"))
        + (t.guide                 ? QStringLiteral(";color:#afafaf")
           : t.colour.isValid()    ? QStringLiteral(";color:") + t.colour.name()
                                   : QString());
}

// One page as HTML; its images are written into `imagesDir` (unless empty) and linked through `imagePrefix`.
bool pageBody(const Page &page, int index, const QString &imagesDir, const QString &imagePrefix, QString &html)
{
    // The viewBox repeats the millimetre size, so one SVG unit is one millimetre and item
    // coordinates go in unconverted.
    const QString w = num(page.size.width()), h = num(page.size.height());
    html += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n"
                           "<svg width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\">\n")
                .arg(w, h);
    // HTML elements cannot stand directly in the SVG, so texts and images are gathered here and
    // added after it. They therefore cover every line, box and fill, whatever the order of the
    // items.
    QString texts;
    int image = 0;
    for (const Item &item : page.items) {
        if (const auto *t = std::get_if<TextItem>(&item)) {
            texts += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(textStyle(*t), esc(t->text));
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            // The first arg call takes the five lowest markers, so the colour is %6 although it
            // stands before %5.
            html += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%6\" stroke-width=\"%5\"/>\n")
                        .arg(num(l->from.x()), num(l->from.y()), num(l->to.x()), num(l->to.y()), num(l->width))
                        .arg(l->guide ? QStringLiteral("#afafaf") : QStringLiteral("black"));
        } else if (const auto *b = std::get_if<BoxItem>(&item)) {
            html += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" stroke=\"%6\" "
                                   "stroke-width=\"%5\"/>\n")
                        .arg(num(b->rect.x()), num(b->rect.y()), num(b->rect.width()), num(b->rect.height()),
                             num(b->width))
                        .arg(b->guide ? QStringLiteral("#afafaf") : QStringLiteral("black"));
        } else if (const auto *f = std::get_if<FillItem>(&item)) {
            html += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                        .arg(num(f->rect.x()), num(f->rect.y()), num(f->rect.width()), num(f->rect.height()),
                             f->color.name());
        } else if (const auto *img = std::get_if<ImageItem>(&item)) {
            // The second image on the third page becomes slika_3_2.png. Numbering depends only on
            // the page and item order, so rendering a page again gives the same names.
            const QString name = QStringLiteral("slika_%1_%2.png").arg(index + 1).arg(++image);
            if (!imagesDir.isEmpty() && !img->image.save(QDir(imagesDir).filePath(name), "PNG"))
                return false;
            texts += QStringLiteral("<img src=\"%1\" alt=\"\" style=\"position:absolute;left:%2mm;top:%3mm;"
                                    "width:%4mm;height:%5mm\">\n")
                         .arg(esc(imagePrefix + name), num(img->rect.x()), num(img->rect.y()),
                              num(img->rect.width()), num(img->rect.height()));
        }
    }
    html += QStringLiteral("</svg>\n") + texts + QStringLiteral("</div>\n");
    return true;
}

QString head(const Document &doc, const HtmlTexts &t)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"sl\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"generator\" content=\"%1\">\n<title>%2</title>\n<style>\n"
                          "body{background:#888;margin:0;padding:8px}\n"
                          ".nav{font-family:sans-serif;margin:0 0 8px 0}.nav a,.nav span,.nav form{margin-right:1em}"
                          ".nav form{display:inline}.nav span{color:#ccc}\n"
                          ".page{position:relative;background:#fff;margin:0 auto}\n"
                          ".page svg{position:absolute;left:0;top:0}\n"
                          ".t{position:absolute;display:flex;white-space:pre;line-height:1}\n"
                          "@media print{.nav{display:none}body{background:#fff;padding:0}}\n"
                          "</style>\n</head>\n<body>\n")
        .arg(esc(t.documentName), esc(doc.title.isEmpty() ? t.documentName : doc.title));
}

// UTF-8 matches the charset declared in head(). No reason is asked for here; callers word their
// own message.
bool writeText(const QString &path, const QString &text)
{
    return writeFileSafely(path, text.toUtf8(), nullptr);
}

// Replaces an existing file, which QFile::rename would refuse; the last step of writeHtml() needs
// that. The error code overload reports failure without throwing.
bool rename(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), ec);
    return !ec;
}

} // namespace

bool writeHtml(const Document &doc, const QString &path, const HtmlTexts &t, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    const QString base = target.completeBaseName();
    const QString filesName = base + t.filesSuffix;
    const QString imagesName = base + t.imagesSuffix;

    // Beside the target, so the later renames stay on one file system. The folder is deleted on
    // return, together with whatever is still in it.
    QTemporaryDir stage(QDir(dir).filePath(QStringLiteral(".%1-XXXXXX").arg(base)));
    if (!stage.isValid())
        return fail(stage.errorString());
    QDir s(stage.path());
    if (!s.mkdir(filesName) || !s.mkdir(imagesName))
        return fail(fileWriteError(path, QStringLiteral("mape %1 ni mogoče narediti").arg(s.filePath(filesName))));

    const QString imagesDir = s.filePath(imagesName);
    for (int i = 0; i < doc.pageCount(); ++i) {
        QString body;
        // Page files lie one folder down, so their images are reached through the parent folder.
        if (!pageBody(doc.pages[i], i, imagesDir, "../" + imagesName + '/', body))
            return fail(fileWriteError(path, QStringLiteral("slike ni mogoče zapisati v %1").arg(imagesDir)));
        const QString html = head(doc, t) + navigation(doc, i, t, QString()) + body + "</body>\n</html>\n";
        if (!writeText(s.filePath(filesName + '/' + pageFile(t, i + 1)), html))
            return fail(fileWriteError(path, QStringLiteral("strani %1 ni mogoče zapisati").arg(pageFile(t, i + 1))));
        if (i == 0) {
            // The chosen file: the first page, with links into the page folder.
            QString first;
            // The images were saved just above; the empty folder name skips saving, and without
            // saving this call cannot fail.
            pageBody(doc.pages[0], 0, QString(), imagesName + '/', first);
            const QString main =
                head(doc, t) + navigation(doc, 0, t, filesName + '/') + first + "</body>\n</html>\n";
            if (!writeText(s.filePath(target.fileName()), main))
                return fail(fileWriteError(path, QStringLiteral("zapis ni uspel")));
        }
    }
    // Without pages the loop writes nothing, so the chosen file gets just the head and an empty
    // body.
    if (doc.empty() && !writeText(s.filePath(target.fileName()), head(doc, t) + "</body>\n</html>\n"))
        return fail(fileWriteError(path, QStringLiteral("zapis ni uspel")));

    // Everything is ready: put the folders in place of the old ones, then the file.
    QDir d(dir);
    const QStringList folders{filesName, imagesName};
    for (const QString &folder : folders) {
        const bool had = d.exists(folder);
        // A folder cannot be renamed over one that has content, so the old one first moves into
        // the temporary folder and is deleted with it.
        if (had && !rename(d.filePath(folder), s.filePath("old" + folder)))
            return fail(fileWriteError(path, QStringLiteral("mape %1 ni mogoče zamenjati").arg(d.filePath(folder))));
        if (!rename(s.filePath(folder), d.filePath(folder))) {
            // The new folder did not get in: move the old one back.
            if (had)
                rename(s.filePath("old" + folder), d.filePath(folder));
            return fail(fileWriteError(path, QStringLiteral("mape %1 ni mogoče zapisati").arg(d.filePath(folder))));
        }
    }
    // Last, because this file links into the folders: it changes only once both are in place.
    if (!rename(s.filePath(target.fileName()), target.absoluteFilePath()))
        return fail(fileWriteError(path, QStringLiteral("datoteke ni mogoče zamenjati")));
    return true;
}

} // namespace mz::report
