#pragma once
// Moved to the shell area's folder; kept so that older includes still compile.
#include "centraldb/shell/ShellData.h"
