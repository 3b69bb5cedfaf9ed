#pragma once
// The program's application object: an error that escapes a window's event is caught
// here, at the last point before it would end the program, and shown as a message; the
// event loop, every open window and every running job go on.

#include <QApplication>

namespace mz {

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Qt's own dialogs and buttons (file, print and colour dialogs, "Cancel", "Look in")
// in Slovenian, from the system's Qt translations; false when none is installed.
bool installSlovenianQtTranslation();
// The folder and file it was loaded from ("" before, or when none was found).
QString slovenianQtTranslationFile();

} // namespace mz
