// The program's one settings record.
#include "puzzle/Settings.h"

Settings g_settings;
