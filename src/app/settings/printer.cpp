/*
 * Moves the payment-order printer between its INI section and the program's current printer.
 * Storing a choice does not make it current; selectPaymentOrderPrinter() does that, from what the
 * file holds.
 */
#include "app/settings/printer.h"

#include "data/settings/catalogue.h"
#include "platform/core/globals.h"
#include "platform/core/inifile.h"

using namespace data::settings;

namespace app::settings {

namespace {
const QString kSection = QStringLiteral("Virman15");

QString pathOr(const QString &path)
{
    // A blank path stands for the program's own settings file; IniFile needs the real one.
    return path.isEmpty() ? settingsFilePath(SettingsFile::Program) : path;
}

mz::Global<PrinterChoice> &current()
{
    static mz::Global<PrinterChoice> p;
    return p;
}
} // namespace

void writePaymentOrderPrinter(const PrinterChoice &p, const QString &path)
{
    mz::IniFile ini(pathOr(path));
    ini.write(kSection, QStringLiteral("PRN_Device"), p.device);
    ini.write(kSection, QStringLiteral("PRN_Port"), p.port);
    ini.write(kSection, QStringLiteral("PRN_Copy"), p.copies);
    ini.write(kSection, QStringLiteral("PRN_PaperBin"), p.paperBin);
}

PrinterChoice readPaymentOrderPrinter(const QString &path)
{
    PrinterChoice p;
    const Setting &device = setting(SettingsFile::Program, kSection, QStringLiteral("PRN_Device"));
    const Setting &port = setting(SettingsFile::Program, kSection, QStringLiteral("PRN_Port"));
    p.device = readSettingText(device, SettingReader::SettingsWindow, path).left(120);
    // Without a device the port stays blank, whatever the file says, and the choice cannot become
    // the current printer.
    if (!p.device.trimmed().isEmpty())
        p.port = readSettingText(port, SettingReader::SettingsWindow, path).left(80);
    return p;
}

PrinterChoice currentPrinter() { return current().get(); }
void setCurrentPrinter(const PrinterChoice &p) { current() = p; }

PrinterChoice selectPaymentOrderPrinter(const QString &path)
{
    const PrinterChoice p = readPaymentOrderPrinter(path);
    if (!p.device.trimmed().isEmpty() && !p.port.trimmed().isEmpty()) {
        // Starts from the current choice, so its copies and bin stay; those in p are just the
        // defaults, 1 and 0.
        PrinterChoice c = currentPrinter();
        c.device = p.device;
        c.port = p.port;
        setCurrentPrinter(c);
    }
    return p;
}

} // namespace app::settings
