// Shared libraries through the dynamic loader.
#include "platform/Module.h"

#include <dlfcn.h>

ModuleHandle LoadModule(const std::string& path)
{
    // Bind everything now and keep each plug-in's symbols to itself, so two plug-ins never mix.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindEntryPoint(ModuleHandle module, const char* name)
{
    return module ? dlsym(module, name) : nullptr;
}

void FreeModule(ModuleHandle module)
{
    if (module)
        dlclose(module);
}
