#pragma once

#include <functional>

class QObject;

// Work for the main thread that should wait until the window has drawn
// what it was just asked to draw: a window's update requests are posted
// events of low priority, and this work is posted below them, so that it
// runs in the same turn of the event loop, after them. Dropped when
// `context` goes first.
namespace AfterUpdates {

void run(QObject* context, std::function<void()> work);

} // namespace AfterUpdates
