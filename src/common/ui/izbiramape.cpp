/*
 * Lets the user pick a data folder and makes it the process's current folder. The list is filled
 * from the offered areas as the window is built, and addArea() extends it; the choice is read back
 * through selectedArea() after the dialog is accepted. IZBIRAMAPE() drives this and does the
 * lasting work, so the window itself changes neither the current folder nor the remembered areas.
 */
#include "common/ui/izbiramape.h"

#include "common/dataareas.h"
#include "platform/ui/message.h"
#include "platform/ui/filedialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

namespace {
IzbiraMapeHook &hookSlot()
{
    static IzbiraMapeHook hook;
    return hook;
}
// One spelling for one folder, so that paths can be compared as text: with /srv as the current
// folder, "data/../firm/" becomes "/srv/firm". Links are not resolved, so two links to one folder
// count as two.
QString clean(const QString &folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }
} // namespace

void setIzbiraMapeHook(IzbiraMapeHook hook) { hookSlot() = std::move(hook); }

IzbiraMapeWindow::IzbiraMapeWindow(qint32 appCode, QWidget *parent) : QDialog(parent), appCode_(appCode)
{
    setWindowTitle(QStringLiteral("Izbira mape s podatki"));
    resize(520, 300);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Izberite mapo s podatki podjetja:"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("areas"));
    layout->addWidget(list_, 1);

    auto *box = new QDialogButtonBox(this);
    QPushButton *add = box->addButton(QStringLiteral("&Dodaj mapo ..."), QDialogButtonBox::ActionRole);
    add->setObjectName(QStringLiteral("add"));
    QPushButton *ok = box->addButton(QStringLiteral("&Izberi"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton *cancel = box->addButton(QStringLiteral("Prekliči"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(box);
    connect(add, &QPushButton::clicked, this, &IzbiraMapeWindow::browse);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // accept() is virtual, so a double click and the button both run the override below with its
    // checks, although QDialog's member is named here.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    const QString current = clean(QDir::currentPath());
    for (const QString &a : offeredDataAreas(appCode_)) {
        auto *item = new QListWidgetItem(QDir::toNativeSeparators(a), list_);
        // The path itself is kept beside the shown text, which has the platform's separators;
        // comparisons and selectedArea() use this one.
        item->setData(Qt::UserRole, a);
        if (a == current)
            list_->setCurrentItem(item);
    }
}

// A folder already listed is selected, not added twice. Whether it exists is left to accept().
void IzbiraMapeWindow::addArea(const QString &folder)
{
    const QString f = clean(folder);
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toString() == f) {
            list_->setCurrentRow(i);
            return;
        }
    auto *item = new QListWidgetItem(QDir::toNativeSeparators(f), list_);
    item->setData(Qt::UserRole, f);
    list_->setCurrentItem(item);
}

QString IzbiraMapeWindow::selectedArea() const
{
    QListWidgetItem *item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void IzbiraMapeWindow::browse()
{
    const QString f = mz::filedialog::folder(this, QStringLiteral("Dodaj mapo s podatki"), selectedArea());
    if (!f.isEmpty())
        addArea(f);
}

void IzbiraMapeWindow::accept()
{
    const QString f = selectedArea();
    if (f.isEmpty()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("Izberite mapo s podatki."),
                    mz::MessageIcon::Warning);
        return;
    }
    // A listed folder may have been removed or be on a drive that is not there now. Returning
    // without QDialog::accept() keeps the window open for another choice.
    if (!QFileInfo(f).isDir()) {
        mz::message(this, QStringLiteral(" Opozorilo!"), QStringLiteral("Mape %1 ni.").arg(QDir::toNativeSeparators(f)),
                    mz::MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

quint8 IZBIRAMAPE(qint32 appCode, quint8 /*flag*/, QWidget *parent)
{
    IzbiraMapeWindow w(appCode, parent);
    const int result = hookSlot() ? hookSlot()(w) : w.exec();
    if (result != QDialog::Accepted)
        return 0;
    // The folder is entered before it is remembered: one that cannot be entered answers 0 and is
    // not added to the remembered areas.
    const QString folder = w.selectedArea();
    if (folder.isEmpty() || !QDir::setCurrent(folder))
        return 0;
    try {
        rememberDataArea(appCode, folder);
    } catch (const std::exception &) {
        // The area is chosen all the same; it is only not offered by name next time.
    }
    return 1;
}

} // namespace common
