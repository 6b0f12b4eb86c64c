#pragma once
// The solver's field rules (FieldRules.h) as the data exchange of its windows
// takes them.
#include "platform/DataExchange.h"
#include "parameters/FieldRules.h"

inline constexpr FieldTexts kSolverFieldTexts{&ReadRealField, &ReadIntegerField, &ShowRealField};
