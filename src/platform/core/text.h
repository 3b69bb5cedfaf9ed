#pragma once
// STRING(n) and CSTRING(n) fields: a QString cut to its length on every assignment.
// Trailing blanks are not significant: the store keeps texts without them.

#include <QString>

namespace mz {

// Cut to n characters (not bytes).
inline QString cutText(const QString &s, int n) { return s.size() > n ? s.left(n) : s; }
// Without trailing blanks.
QString rightTrimmed(const QString &s);

template <int N>
class Text : public QString {
public:
    static constexpr int length = N;      // characters the field holds
    Text() = default;
    Text(const QString &s) : QString(cutText(s, N)) {}
    Text(const char *s) : QString(cutText(QString::fromUtf8(s), N)) {}
    Text &operator=(const QString &s) { QString::operator=(cutText(s, N)); return *this; }
    Text &operator=(const char *s) { return *this = QString::fromUtf8(s); }
};

// STRING(n) holds n characters; CSTRING(n) holds n - 1 (its last byte ends the text).
template <int N> using String = Text<N>;
template <int N> using CString = Text<N - 1>;

} // namespace mz
