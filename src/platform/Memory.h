// The process's working memory: large picture and piece buffers kept in the heap across puzzles,
// backed by huge pages where the kernel offers them.
#pragma once

// Makes blocks of up to 32 MiB come from the heap and keeps what is freed there, instead of taking
// fresh memory from the kernel (and having it cleared page by page) for every picture and puzzle;
// grows the heap at once by room for the largest puzzle and asks for huge pages on that part, so
// that filling it costs one fault per 2 MiB rather than one per 4 KiB. A process-wide policy: called
// once, at start-up, before any other thread exists (StartServices).
void ReserveWorkingMemory();
