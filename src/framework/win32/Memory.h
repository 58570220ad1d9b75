#pragma once
// Allocation wrappers and the block copy. Any thread (the allocation ones not
// on the audio thread).

// n zero bytes, or null when they cannot be had.
void* CallocZeroed(unsigned n);
void FreeMemory(void* pointer);

// Copies count bytes from source to destination in rising address order,
// whole 32-bit words first, then the remaining bytes. Answers count. The
// ranges must not overlap.
unsigned CopyBlock(const void* source, void* destination, unsigned count);
