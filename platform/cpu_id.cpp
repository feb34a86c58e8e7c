/*
 * Asks the processor through the compiler's cpuid helper, which is compiled in only for x86.
 */
#include "platform/cpu_id.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

CpuidRegisters ReadCpuidLeaf0() {
  CpuidRegisters regs;
#if defined(__i386__) || defined(__x86_64__)
  unsigned int eax = 0;
  unsigned int ebx = 0;
  unsigned int ecx = 0;
  unsigned int edx = 0;
  // Zero means the leaf is unavailable; regs then keeps its zeros.
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) != 0) {
    regs = {eax, ebx, ecx, edx};
  }
#endif
  return regs;
}
