#pragma once
#include "payslips/run.h"
#include "payroll/engine/engine.h"
#include "reports/hub/hub.h"
