/*
 * Returns the one process-wide hook set, built on the first call.
 */
#include "ui/WindowOpeners.h"

namespace ui {

WindowOpeners &openers()
{
    static WindowOpeners hooks;
    return hooks;
}

} // namespace ui
