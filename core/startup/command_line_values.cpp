#include "core/startup/command_line_values.h"

CommandLineValues& CommandLine() {
  static CommandLineValues values;
  return values;
}
