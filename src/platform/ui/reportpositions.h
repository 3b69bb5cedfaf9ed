#pragma once
// Report windows (the progress window) keep their place in the settings file under the
// report's name, like every other window.

namespace mz {

// Makes the report chain keep its windows' places in the settings file.
void keepReportWindowPositionsInSettings();

} // namespace mz
