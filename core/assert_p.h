// SPDX-License-Identifier: Zlib
// PELGRA_ASSERT(condition): an internal precondition, never a check of a
// caller's arguments (those are refused, or are the caller's to keep). It is
// checked in debug and sanitizer builds, where a failure names the condition
// and aborts, and compiled out in release builds.
#ifndef PELGRA_CORE_ASSERT_P_H
#define PELGRA_CORE_ASSERT_P_H

#if defined(PELGRA_ASSERTIONS)
namespace pelgra {
[[noreturn]] void assertionFailed(const char *condition, const char *file, int line) noexcept;
} // namespace pelgra
#define PELGRA_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::pelgra::assertionFailed(#condition, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so that it cannot rot.
#define PELGRA_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

#endif
