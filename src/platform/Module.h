// Loading a shared library and binding its entry points by name.
#pragma once

#include <string>

using ModuleHandle = void*;

// Null when the library cannot be loaded.
ModuleHandle LoadModule(const std::string& path);
// Null when the module does not export the name.
void* FindEntryPoint(ModuleHandle module, const char* name);
void FreeModule(ModuleHandle module);
