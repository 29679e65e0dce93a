// The process's services, started in order by main() of the program, of every test program, of
// every benchmark and of the fuzz targets that decode pictures: nothing works before main.
#pragma once

// Sets the memory policy, then discovers the image plug-ins beside the program. Only the first
// call does anything; call it before any other thread exists.
void StartServices();
