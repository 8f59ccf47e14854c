#pragma once

// How the C library's allocator keeps freed memory. By default it hands
// memory back to the kernel as soon as a little is free at the top of a
// heap, and serves large blocks from maps of their own that go on free; a
// program that reads, lays out and drops texts of megabytes then pays a page
// fault for every 4 KiB of each new buffer, many times over, which a loaded
// machine makes slow (every fault and every unmapping interrupts the other
// cores). Its "fast bins" keep small freed blocks aside unmerged, and the
// first larger request after many frees merges them all at once: after a
// cache of thousands of small values goes, the next thread to ask for a
// kilobyte (reading a table's rows in view) paid 2–10 ms for blocks others
// freed. Called once at start, before threads start.
namespace MemoryReuse {

// Keeps up to 64 MiB free at the top of each heap, grows heaps 8 MiB at a
// time, serves blocks up to 32 MiB from the heaps, and merges small blocks
// as they are freed (no fast bins; each thread's own cache of small blocks
// stays).
void keepFreedMemory();

} // namespace MemoryReuse
