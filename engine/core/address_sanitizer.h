#pragma once
// Whether this build runs under AddressSanitizer. Memory the engine would reuse (pools, free
// lists) goes back to the heap there instead: a reused block would hide a use after free.

namespace bt {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace bt
