// placeholder
#pragma once
#include "core/message_check.h"
namespace app {
inline QString refusalText(const core::Refusal& r) { return r.reason; }
}
