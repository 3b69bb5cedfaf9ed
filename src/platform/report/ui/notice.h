#pragma once
// The report chain's message box: caption, text with "|" as a line break,
// the information icon and an OK button.

#include "platform/report/chain.h"

class QMessageBox;
class QWidget;

namespace mz::report::ui {

// "|" starts a new line; a leading "|" leaves the first line empty.
QString messageText(const QString &text);
// The box, not yet shown.
QMessageBox *makeNoticeBox(QWidget *parent, const QString &caption, const QString &text);
// Shows the box and waits for OK.
void showNotice(QWidget *parent, const QString &caption, const QString &text);
Notifier noticeBoxes(QWidget *parent);

} // namespace mz::report::ui
