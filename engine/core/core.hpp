// engine/core: the pieces every other module stands on.
//   events   - typed events with a JSON payload, handle-based listeners, bubbling, re-entrant dispatch
//   runtime  - the one virtual clock, runtime timers and one-shots, lifecycle flag, random source
//   log      - one-line logging with a replaceable sink, and the error boundary for callbacks
//   files    - whole-file reads, atomic writes, UTF-8/UTF-16 text
#pragma once

#include "engine/core/events.hpp"
#include "engine/core/files.hpp"
#include "engine/core/geom.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
