#pragma once
// Commands that exist only while the program runs under the test driver (ZELVORA_AUTOMATION=1),
// so that the shell's own machinery can be exercised without depending on a backend feature.
#include "zelvora/shell/host.h"

namespace zelvora::app {

shell::CommandHandler with_test_hooks(shell::CommandHandler handler);

}  // namespace zelvora::app
