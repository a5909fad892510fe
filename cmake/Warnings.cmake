# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(kest_warnings INTERFACE)
target_compile_options(kest_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wno-unused-parameter
  # Params structs are filled with designated initializers that name only what differs.
  -Wno-missing-field-initializers)
