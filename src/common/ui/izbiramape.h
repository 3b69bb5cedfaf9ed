#pragma once
// IZBIRAMAPE: the choice of the data area. The window lists the areas the user has
// worked in and the current folder, and lets him add a folder. Choosing an area makes
// it the current folder, remembers it and answers 1; a cancel answers 0 and writes
// nothing (no folder, no file, no database).

#include <QDialog>
#include <functional>

class QListWidget;

namespace common {

class IzbiraMapeWindow : public QDialog {
    Q_OBJECT
public:
    IzbiraMapeWindow(qint32 appCode, QWidget *parent = nullptr);

    QListWidget *list() const { return list_; }
    // Adds a folder to the list (not yet remembered) and selects it.
    void addArea(const QString &folder);
    // The selected folder; "" when none.
    QString selectedArea() const;
    // "Izberi": needs a selected folder that exists.
    void accept() override;

private:
    void browse();
    qint32 appCode_;
    QListWidget *list_;
};

// Runs the window; 1 when an area was chosen (it is the current folder now), else 0.
// `flag` is kept for the callers' sake; it changes nothing.
quint8 IZBIRAMAPE(qint32 appCode, quint8 flag, QWidget *parent = nullptr);

// Tests answer the window in place of the user: the hook gets the open window (not
// shown) and returns its result (QDialog::Accepted or Rejected), usually by calling
// accept() or reject(). An empty hook gives the window back to the user.
using IzbiraMapeHook = std::function<int(IzbiraMapeWindow &)>;
void setIzbiraMapeHook(IzbiraMapeHook hook);

} // namespace common
