/*
 * Picks the message by the exception's run-time type, the first match winning, so a derived type
 * must be tested before its base.
 */
#include "platform/store/errortext.h"

#include "platform/core/decimal.h"
#include "platform/core/inifile.h"
#include "platform/store/store.h"

#include <new>
#include <stdexcept>

namespace mz {

QString errorText(const std::exception &e)
{
    // Passed through unchanged, so whoever throws these must word them for the clerk, in UTF-8.
    if (dynamic_cast<const StoreError *>(&e) || dynamic_cast<const IniFileError *>(&e))
        return QString::fromUtf8(e.what());
    if (dynamic_cast<const DecimalOverflow *>(&e))
        return QStringLiteral("Število je preveliko: program računa z zneski do 20 mest pred decimalno vejico, "
                              "polja pa hranijo manj. Preverite vnesene zneske.");
    if (dynamic_cast<const std::domain_error *>(&e))
        return QStringLiteral("Izračun ni mogoč (deljenje z nič). Preverite vnesene podatke.");
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("Zmanjkalo je pomnilnika.");
    // Other types keep their what() text in the brackets, which tells one failure from another.
    return QStringLiteral("Nepričakovana napaka programa (%1).").arg(QString::fromUtf8(e.what()));
}

} // namespace mz
