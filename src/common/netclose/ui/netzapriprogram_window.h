#pragma once
// NET_ZAPRIPROGRAM as the menu starts it: asks the user to confirm, sends the close
// request to the other copies on this data area and tells how many took it. The
// window does its work as it opens and never stays open.

#include "platform/ui/window.h"

namespace common {

class NetZapriProgramWindow : public mz::Window {
    Q_OBJECT
public:
    explicit NetZapriProgramWindow(QWidget *parent = nullptr);

    // The socket folder (tests); the layer's own when empty.
    static void setSocketFolder(const QString &folder);

protected:
    bool init() override;
};

// "Število programov, ki so prejeli zahtevo za zaprtje: n." and the other answers.
QString closeRequestResultText(int copies, const QString &error);

// Registers NET_ZAPRIPROGRAM by name.
void registerNetCloseProcedures();

} // namespace common
