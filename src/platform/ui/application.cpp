#include "platform/ui/application.h"

#include "platform/ui/errors.h"

#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <exception>

namespace mz {

namespace {
QString &loadedTranslation()
{
    static QString file;
    return file;
}

// The standard buttons ("Cancel", "Save", "Open") are translated in the context their
// texts had in earlier Qt versions; a catalogue of that age answers them from there.
class StandardButtonTranslator : public QTranslator {
public:
    StandardButtonTranslator(const QTranslator *catalogue, QObject *parent)
        : QTranslator(parent), catalogue_(catalogue)
    {
    }
    QString translate(const char *context, const char *source, const char *disambiguation, int n) const override
    {
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return {};
        return catalogue_->translate("QDialogButtonBox", source, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator *catalogue_;
};
// The toolkit's texts a clerk meets that the distribution's catalogue leaves in English
// (the print dialog's PDF printer); asked before the catalogue.
class MissingTermsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        struct Term {
            const char *context, *source, *text;
        };
        static const Term terms[] = {
            {"QPrintDialog", "Write PDF file", "Zapis datoteke PDF"},
            {"QPrintDialog", "Print to File (PDF)", "Natisni v datoteko (PDF)"},
            {"QPrintDialog", "Local file", "Datoteka na disku"},
        };
        for (const Term &t : terms)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installSlovenianQtTranslation()
{
    if (!loadedTranslation().isEmpty())
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase_sl where the distribution splits it off; the whole catalogue qt_sl where
    // Slovenian comes as one file
    for (const QString &name : {QStringLiteral("qtbase_sl"), QStringLiteral("qt_sl")}) {
        auto *t = new QTranslator(qApp);
        if (t->load(name, folder) && QCoreApplication::installTranslator(t)) {
            loadedTranslation() = t->filePath();
            if (t->translate("QPlatformTheme", "Cancel").isEmpty())
                QCoreApplication::installTranslator(new StandardButtonTranslator(t, qApp));
            QCoreApplication::installTranslator(new MissingTermsTranslator(qApp));
            return true;
        }
        delete t;
    }
    QCoreApplication::installTranslator(new MissingTermsTranslator(qApp));
    qWarning("Slovenskega prevoda Qt ni v %s", qPrintable(QDir::toNativeSeparators(folder)));
    return false;
}

QString slovenianQtTranslationFile() { return loadedTranslation(); }

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        qWarning("Napaka v dogodku: %s", e.what());
        errors::reportUnexpected(errors::describe(e));
    } catch (...) {
        qWarning("Napaka v dogodku (neznana)");
        errors::reportUnexpected(QStringLiteral("Nepričakovana napaka programa."));
    }
    return false;
}

} // namespace mz
