#pragma once
// Where windows were last left, kept under a name (a report keeps its
// progress window's place under the report's name). The window framework
// supplies the store over the settings file; the in-memory one serves until
// then and in tests.

#include <QHash>
#include <QMutex>
#include <QPoint>
#include <QString>

#include <optional>

namespace mz::report {

class WindowPositionStore {
public:
    virtual ~WindowPositionStore() = default;
    virtual std::optional<QPoint> position(const QString &name) const = 0;
    virtual void setPosition(const QString &name, QPoint position) = 0;
};

class MemoryWindowPositionStore : public WindowPositionStore {
public:
    std::optional<QPoint> position(const QString &name) const override
    {
        QMutexLocker lock(&mutex_);
        auto it = positions_.constFind(name.toUpper());
        return it == positions_.constEnd() ? std::nullopt : std::optional<QPoint>(*it);
    }
    void setPosition(const QString &name, QPoint position) override
    {
        QMutexLocker lock(&mutex_);
        positions_.insert(name.toUpper(), position);
    }

private:
    mutable QMutex mutex_;
    QHash<QString, QPoint> positions_;
};

// The store the report windows use unless told otherwise: the one set here (the
// program sets the settings file's), else one in memory.
WindowPositionStore &defaultWindowPositions();
void setDefaultWindowPositions(WindowPositionStore *store);

} // namespace mz::report
