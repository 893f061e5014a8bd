#pragma once
// The bytes of the program's heap in use, as its allocator reports them: glibc's
// in-use count (mallinfo2), or in an AddressSanitizer build the sanitizer's, whose
// allocator stands in for glibc's there.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define HORORO_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HORORO_HEAP_FROM_SANITIZER 1
#endif
#endif

#if defined(HORORO_HEAP_FROM_SANITIZER)
// The sanitizer allocator's count, declared as its interface header (which GCC does
// not ship) declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace hororo::testing {

inline std::size_t HeapInUse() {
#if defined(HORORO_HEAP_FROM_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

}  // namespace hororo::testing
