/*
 * Adapts the window geometry kept in the settings to the report chain's store, which deals in
 * positions alone.
 */
#include "platform/ui/reportpositions.h"

#include "platform/report/windowpositions.h"
#include "platform/ui/settings.h"

namespace mz {

namespace {
class SettingsPositions : public report::WindowPositionStore {
public:
    std::optional<QPoint> position(const QString &name) const override
    {
        const std::optional<QRect> g = loadWindowGeometry(name);
        return g ? std::optional<QPoint>(g->topLeft()) : std::nullopt;
    }
    void setPosition(const QString &name, QPoint position) override
    {
        // The size already kept is written back unchanged; a new entry gets size 0 by 0, which
        // Window::open() does not take as a place.
        QRect g = loadWindowGeometry(name).value_or(QRect(position, QSize(0, 0)));
        g.moveTopLeft(position);
        saveWindowGeometry(name, g);
    }
};
} // namespace

void keepReportWindowPositionsInSettings()
{
    // Static, because the report chain is given its address and uses it after this call returns.
    static SettingsPositions positions;
    report::setDefaultWindowPositions(&positions);
}

} // namespace mz
