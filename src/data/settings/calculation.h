#pragma once
// The calculation's own settings: read from Mezdovar.INI at the moment a reader
// needs them (they have no globals), each reader with its own defaults.

#include "data/settings/catalogue.h"
#include "platform/core/decimal.h"

#include <array>

namespace data::settings {

struct CalculationSettings {
    quint8 vnosBod = 1;                          // "Vnos BOD": 1 entered gross taken as it is
    quint8 izracun = 1;                          // "Izracun": 1 points, 2 coefficient of base pay
    mz::Fixed<11, 7> vrednostTocke;              // "VrednostTocke" (the preparation keeps 4 places)
    std::array<mz::Fixed<5, 2>, 3> bolniskaDo;   // sick pay within 30 days, codes 060-062
    std::array<mz::Fixed<5, 2>, 3> bolniskaNad;  // beyond 30 days, codes 063-065
    std::array<mz::Fixed<5, 2>, 4> nadure;       // overtime, codes 040-043
    std::array<mz::Fixed<5, 2>, 4> dodatek;      // Sunday, holiday, night, afternoon: 009, 008, 007, 004
    mz::Fixed<11, 2> koda021;                    // "Koda 021"
    // "Uredba" limits: read by the worker calculation form only (zero for others)
    mz::Fixed<11, 2> nagrada10, nagrada20, nagrada30, solidarnost;
};

// Reads the settings as `reader` (Calculation, WorkerForm, Preparation or
// SettingsWindow) sees them, from `path` (default: Mezdovar.INI of the data folder).
// Throws UnreadableSettings, naming every one the file holds a value of that its field
// cannot hold: the reader works with none of them as 0.
CalculationSettings readCalculationSettings(SettingReader reader, const QString &path = {});

} // namespace data::settings
