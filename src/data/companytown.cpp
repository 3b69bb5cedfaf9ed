/*
 * Picks a company's town from its own place name, or else looks its postal code up among the post
 * offices.
 */
#include "data/companytown.h"

#include "platform/core/text.h"
#include "platform/store/store.h"

namespace data {

QString companyTown(mz::Store &store, const PODJETJE &company)
{
    const QString place = mz::rightTrimmed(company.NASELJE).trimmed();
    // With both the place and the postal code blank, the blank place is returned without a query.
    if (!place.isEmpty() || QString(company.SIFRAPOSTA).trimmed().isEmpty())
        return place;
    POSTA post;
    post.clear();
    post.SIFRA = company.SIFRAPOSTA;
    if (!store.fetch(POSTA::KSIFRA, post))
        return {};
    return mz::rightTrimmed(post.NAZIV).trimmed();
}

} // namespace data
