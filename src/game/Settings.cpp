// The program's one settings record.
#include "game/Settings.h"

Settings g_settings;
