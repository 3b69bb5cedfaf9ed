#pragma once
// Texts bound to a statement that is stepped at once, before anything else on the same
// thread binds texts this way (a row added or written back): while a BoundTexts lives,
// field::bindText keeps the texts' bytes in a buffer of the thread's own and binds them
// where they lie, sparing SQLite an allocation and a copy for each. The statement is
// stepped inside the BoundTexts' life, and its texts are bound again before it is
// stepped again.

namespace mz::field {

class BoundTexts {
public:
    BoundTexts();
    ~BoundTexts();
    BoundTexts(const BoundTexts &) = delete;
    BoundTexts &operator=(const BoundTexts &) = delete;
};

} // namespace mz::field
