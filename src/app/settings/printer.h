#pragma once
// The printer of payment orders: kept in section "Virman15" of Mezdovar.INI by the
// settings window's printer button, and made the program's current printer when the
// stored choice names a port as well as a device.

#include <QString>

namespace app::settings {

struct PrinterChoice {
    QString device;         // the printer's name
    QString port;           // where its jobs go (the print queue)
    int copies = 1;
    int paperBin = 0;
};

// Writes "PRN_Device", "PRN_Port", "PRN_Copy" and "PRN_PaperBin" ("" for the usual
// Mezdovar.INI). Throws mz::IniFileError when the file cannot be written.
void writePaymentOrderPrinter(const PrinterChoice &p, const QString &path = {});

// The stored payment-order printer: "PRN_Device" (blank by default) and, when a
// device is stored, "PRN_Port"; copies and bin are never read.
PrinterChoice readPaymentOrderPrinter(const QString &path = {});

// The program's current printer (process-wide): the printer that printing without a
// choice of its own uses. Blank when none was chosen.
PrinterChoice currentPrinter();
void setCurrentPrinter(const PrinterChoice &p);

// Reads the stored payment-order printer and, when both its device and port are
// given, makes it the current printer. Returns what was read (for showing it).
PrinterChoice selectPaymentOrderPrinter(const QString &path = {});

} // namespace app::settings
