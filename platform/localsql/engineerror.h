#pragma once

#include "core/exceptions.h"

// An error of the local SQL engine: undefined alias, missing database file,
// table or column, a statement it refuses, or SQLite's own message.
DECLARE_EXCEPTION(EDBEngineError, EDatabaseError)
