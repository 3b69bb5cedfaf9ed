#pragma once
// W_Dohodnina_DURS ("Priprava diskete za DURS - VIR.DAT in VIRVDC.DAT"): the tax year,
// and buttons that write VIR.DAT and VIRVDC.DAT into the data folder (each whole or not
// at all), show and print them, empty them, and copy them to a folder the clerk picks
// (only a file the data build as they stand: an earlier one is named and stays).

#include "platform/ui/window.h"

#include <QString>
#include <functional>

class QProgressBar;
class QPushButton;
class QSpinBox;

namespace annual::incometax::ui {

class W_Dohodnina_DURS : public mz::Window {
    Q_OBJECT
public:
    explicit W_Dohodnina_DURS(mz::Context &ctx, QWidget *parent = nullptr);

    // The folder the files are written to; the working folder (the data folder) by default.
    void setFolder(const QString &folder) { folder_ = folder; }
    QString filePath(const QString &fileName) const;
    // Asks for the folder a copy goes to; "" when cancelled. Tests answer in its place.
    using FolderQuestion = std::function<QString(QWidget *owner)>;
    static void setFolderQuestion(FolderQuestion ask);

    QSpinBox *yearBox() const { return year_; }
    QProgressBar *progressBar() const { return bar_; }
    // The button whose text is `text`.
    QPushButton *button(const QString &text) const;

    struct Local {
        qint32 STEVEC = 0;
    };
    const Local &local() const { return LOC; }

protected:
    bool init() override;
    bool keyCommand(QWidget *w, QKeyEvent *e) override;

private:
    void takeYear();
    void build(bool vir);
    void empty(const QString &fileName);
    // Copies VIR.DAT (`vir`) or VIRVDC.DAT to a folder the clerk picks, only when it is
    // the file the data of the year build as they stand.
    void copy(bool vir);
    void startOwnWindow(const QString &procedure);

    QSpinBox *year_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *close_ = nullptr;
    QString folder_;
    Local LOC;
};

} // namespace annual::incometax::ui
