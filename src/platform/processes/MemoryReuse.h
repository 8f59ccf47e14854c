#pragma once

// How the C library's allocator keeps freed memory. By default it hands
// memory back to the kernel as soon as a little is free at the top of a
// heap, and serves large blocks from maps of their own that go on free; a
// program that reads, lays out and drops texts of megabytes then pays a page
// fault for every 4 KiB of each new buffer, many times over, which a loaded
// machine makes slow (every fault and every unmapping interrupts the other
// cores). Called once at start, before threads start.
namespace MemoryReuse {

// Keeps up to 64 MiB free at the top of each heap, grows heaps 8 MiB at a
// time, and serves blocks up to 32 MiB from the heaps.
void keepFreedMemory();

} // namespace MemoryReuse
