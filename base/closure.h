// The unit of work the task loops queue and run: a call with no arguments
// and no result.
#pragma once

#include <functional>

namespace nbase {

using Closure = std::function<void()>;

}  // namespace nbase
