#pragma once

namespace k71test
{
// Ends the child process of a death test with the given status. The child is this test
// program started afresh, with a temporary HOME of its own that nothing else removes, so
// that HOME goes first; status + 100 when it could not be removed.
[[noreturn]] void exitDeathTestChild(int status);
} // namespace k71test
