// Start-up of the process's services.
#include "image/Services.h"

#include "image/PluginList.h"
#include "platform/Files.h"
#include "platform/Memory.h"

void StartServices()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The allocator's policy comes before the first large block, so that the plug-ins' libraries
    // and every picture after them find the heap already grown.
    ReserveWorkingMemory();
    g_pluginList.Discover(ProgramDirectory());
}
