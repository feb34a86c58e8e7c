// The processor's identification leaf 0: the highest standard leaf and
// the vendor text in EBX, EDX, ECX. Any thread.
#pragma once

#include <cstdint>

struct CpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// All zero on a processor without the instruction (not x86).
CpuidRegisters ReadCpuidLeaf0();
