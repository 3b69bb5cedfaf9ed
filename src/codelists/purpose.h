#pragma once
// The purpose code and the purpose category of a payment order: a code of four capital
// letters of the ISO 20022 lists kept in the code lists KODANAMENA (VALKODANAMENA) and
// KATEGORIJANAMENA (VALKATEGORIJANAMENA). While a list is still empty, its starting
// rows (the codes a payroll pays with) stand in for it.

#include <QList>
#include <QSet>
#include <QString>
#include <utility>

namespace mz {
class Store;
}

namespace codelists {

struct PurposeCheck {
    bool valid = false;
    QString code;       // the valid code, upper case without blanks; else the text as given
    QString message;    // why it is not valid (Slovenian); empty when valid
};

PurposeCheck checkPurposeCode(mz::Store &store, const QString &code);
PurposeCheck checkPurposeCategory(mz::Store &store, const QString &code);

// The check as the payment orders call it: the code to store (the valid code, else the
// code as given without its blanks).
QString S_KODANAMENA_PREVERI(mz::Store &store, const QString &code);

// The same check for a run that stores many orders: the list's codes read once, as the
// run starts (the list does not change during the run).
class PurposeCodeList {
public:
    explicit PurposeCodeList(mz::Store &store);
    // As S_KODANAMENA_PREVERI.
    QString checked(const QString &code) const;

private:
    QSet<QString> known_;
};

// The starting rows of the two lists: (code, name).
const QList<std::pair<QString, QString>> &startingPurposeCodes();
const QList<std::pair<QString, QString>> &startingPurposeCategories();
// Writes the starting rows into a list that has none; returns the rows written.
int fillPurposeCodes(mz::Store &store);
int fillPurposeCategories(mz::Store &store);

} // namespace codelists
