#pragma once
// Keys typed before a box showed are not the box's. A clerk typing on (a field's text,
// Tab, the next words) when a box he did not expect comes up meant them for his field,
// and the box would take a space or Enter among them as its answer. The keys the box's
// window got before it showed, before the program had made it the active window on the
// screen (it was busy, or the box was still being drawn), are dropped, however late the
// program reads them; the keys pressed once it shows answer it as always.
//
// What was pressed before is told by the display server's own order: once the box is
// active, a mark is set on its window, and the server stamps it with its time, the time
// every key press carries. Where the display is not an X server (tests off screen) no
// key is dropped.

#include <memory>

class QWidget;

namespace mz {

class KeysTypedAheadDropped {
public:
    // For `box`, a top-level window about to show; for as long as this lives.
    explicit KeysTypedAheadDropped(QWidget *box);
    ~KeysTypedAheadDropped();
    KeysTypedAheadDropped(const KeysTypedAheadDropped &) = delete;
    KeysTypedAheadDropped &operator=(const KeysTypedAheadDropped &) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

} // namespace mz
