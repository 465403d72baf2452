#include "tools/tool_dispatcher.h"

#include "core/input.h"

// FIXME: the painting tools are not built yet; every tool only waits for
// the button to be released.
void run_tool(int16_t) { wait_release(); }
