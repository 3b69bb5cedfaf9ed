/*
 * Builds a read-only window about the program from the company row, its post row, the version
 * globals and the current folder. init() reads the data into the context's PODJETJE and POSTA
 * buffers, then lays out one label per value, naming the value labels so that shown() can find
 * them again by object name. The users label starts blank and is filled by listSignedIn(), which
 * asks the main frame found among the window's parents. The close button and plain F10 both end in
 * finish() with the same result.
 */
#include "app/ui/oprogramu.h"

#include "app/ui/glavnimenu.h"
#include "data/company.h"
#include "data/globals/glo.h"
#include "data/tables.h"
#include "platform/core/text.h"
#include "platform/ui/procedures.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

W_O_Programu_Vudar::W_O_Programu_Vudar(mz::Context &ctx, QWidget *parent)
    : mz::Window(QStringLiteral("W_O_Programu_Vudar"), ctx, parent)
{
    setWindowTitle(QStringLiteral("O programu..."));
}

bool W_O_Programu_Vudar::init()
{
    takeRequest();
    PODJETJE &cfg = ctx().buf<PODJETJE>();
    POSTA &pos = ctx().buf<POSTA>();
    cfg.clear();
    pos.clear();
    try {
        data::readCompany(ctx().store(), GLO::SIFRAPODJETJE.get(), cfg);
        // The post row is looked up by the company's post code, so the key goes into the buffer
        // before the fetch. When no row matches, the post name shows blank, while the code still
        // appears because it is printed from `cfg`.
        pos.SIFRA = cfg.SIFRAPOSTA;
        if (!ctx().store().fetch(POSTA::KSIFRA, pos))
            pos.clear();
    } catch (const std::exception &) {
        cfg.clear();     // no company data yet: blanks and data version 0
        pos.clear();
    }
    LOC.POT = QDir::toNativeSeparators(QDir::currentPath()).left(100);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto value = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    // Padded with zeros to at least three digits: 7 shows as "007", while 1234 stays whole.
    const QString version = QStringLiteral("%1").arg(qint64(cfg.PLACAVERZIJAPODATKOV), 3, 10, QLatin1Char('0'));
    form->addRow(QStringLiteral("Verzija podatkov:"), value(QStringLiteral("Verzija podatkov:"), version));
    form->addRow(QStringLiteral("Verzija programa:"),
                 value(QStringLiteral("Verzija programa:"), GLO::VERZIJAPLACE.get().left(6)));
    form->addRow(QStringLiteral("Datum verzije programa:"),
                 value(QStringLiteral("Datum verzije programa:"), GLO::VERZIJADATUMPLACE.get().left(10)));
    layout->addLayout(form);
    const QString lines[] = {mz::rightTrimmed(cfg.NAZIV), mz::rightTrimmed(cfg.NASLOVULICA),
                             mz::rightTrimmed(cfg.SIFRAPOSTA), mz::rightTrimmed(pos.NAZIV)};
    // A blank line still gets its label, so company0 to company3 exist whatever the company row
    // holds.
    for (int i = 0; i < 4; ++i)
        layout->addWidget(value(QStringLiteral("company%1").arg(i), lines[i]));
    auto *where = new QFormLayout;
    where->addRow(QStringLiteral("Lokacija podatkov:"), value(QStringLiteral("Lokacija podatkov:"), LOC.POT));
    layout->addLayout(where);
    users_ = value(QStringLiteral("users"), QString());
    users_->setWordWrap(true);
    layout->addWidget(users_);

    auto *buttons = new QHBoxLayout;
    auto *areas = new QPushButton(this);     // the data areas, a small button in the corner
    areas->setObjectName(QStringLiteral("areas"));
    areas->setFixedSize(16, 20);
    areas->setToolTip(QStringLiteral("Področja podatkov"));
    // Climbs from the parent to the nearest mz::Frame and starts the procedure there. With no such
    // frame above, the click does nothing.
    connect(areas, &QPushButton::clicked, this, [this] {
        for (QWidget *p = parentWidget(); p; p = p->parentWidget())
            if (auto *frame = qobject_cast<mz::Frame *>(p)) {
                frame->startProcedure(QStringLiteral("T_PODROCJA"));
                return;
            }
    });
    auto *list = new QPushButton(QStringLiteral("Seznam prijavljenih"), this);
    list->setObjectName(QStringLiteral("list"));
    connect(list, &QPushButton::clicked, this, &W_O_Programu_Vudar::listSignedIn);
    auto *close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("F10 &Zapri"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, [this] { finish(mz::RequestCompleted); });
    buttons->addWidget(areas, 0, Qt::AlignLeft | Qt::AlignBottom);
    buttons->addStretch();
    buttons->addWidget(list);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    return true;
}

QString W_O_Programu_Vudar::shown(const QString &name) const
{
    // A name that no label carries gives an empty string, the same answer as a label without text.
    const auto *l = findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

void W_O_Programu_Vudar::listSignedIn()
{
    QStringList names;
    // The search is for GlavniMenu itself, since signedInUsers() is called on it. Without one
    // above, `names` stays empty and the label is blanked, so an earlier list doesn't linger.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *frame = qobject_cast<GlavniMenu *>(p)) {
            names = frame->signedInUsers();
            break;
        }
    // The cut counts characters, not names, so a long list may end in the middle of a name.
    LOC.SEZNAMUPORABNIKOV = names.join(QStringLiteral(", ")).left(255);
    users_->setText(LOC.SEZNAMUPORABNIKOV);
}

bool W_O_Programu_Vudar::keyCommand(QWidget *w, QKeyEvent *e)
{
    // F10 with Shift, Ctrl or Alt is not taken here and goes on to the base window like other
    // keys.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        finish(mz::RequestCompleted);
        return true;
    }
    return mz::Window::keyCommand(w, e);
}

void registerFrameProcedures()
{
    mz::procedures::add(QStringLiteral("W_O_Programu_Vudar"),
                        [](mz::Context &ctx) { return new W_O_Programu_Vudar(ctx); });
}

} // namespace app
