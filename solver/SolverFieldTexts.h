#pragma once
// The solver's field rules (FieldRules.h) as the data exchange of its windows
// takes them.
#include "parameters/FieldRules.h"
#include "platform/DataExchange.h"

inline constexpr FieldTexts kSolverFieldTexts{&ReadRealField, &ReadIntegerField, &ShowRealField};
