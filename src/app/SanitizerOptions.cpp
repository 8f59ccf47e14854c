// AddressSanitizer's defaults for the program, built into it only in the
// sanitizer build (see CMakeLists.txt). The runtime reads them before
// ASAN_OPTIONS, so an option set in the environment still wins.
//
// Qt WebEngine's Chromium frees some of its own objects through a base of
// another size, which the runtime reports as a new/delete type mismatch and
// stops on each time a web page goes (a note's page giving way to the
// editor). That one check is off, as it is for the view tests, so that a
// sanitizer run of the window goes on to the faults that are ours.
extern "C" __attribute__((visibility("default"), used, no_sanitize_address, no_sanitize_undefined)) const char*
__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
