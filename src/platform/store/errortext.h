#pragma once
// Any error in the clerk's words: the store's and the settings files' own messages as
// they are, the number type's and the library's failures described in Slovenian.

#include <QString>
#include <exception>

namespace mz {

QString errorText(const std::exception &e);

} // namespace mz
