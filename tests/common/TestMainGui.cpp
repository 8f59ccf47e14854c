// The shared main of the view tests: the same main with a QApplication on the
// offscreen platform (a file of its own rather than a compile definition, so
// that the areas built on it can take its precompiled header).
#define TOLLIN_TEST_GUI 1
#include "TestMain.cpp"
