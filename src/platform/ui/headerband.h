#pragma once
// The drawn band at the top of a small work window: the window's subject in bold on
// a shaded strip.

#include <QWidget>

namespace mz {

class HeaderBand : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBand(const QString &text, QWidget *parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};

} // namespace mz
