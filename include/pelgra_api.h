/* SPDX-License-Identifier: Zlib */
/* Pelgra: shared declarations of the public headers. */
#ifndef PELGRA_API_H
#define PELGRA_API_H

#if defined(__GNUC__) || defined(__clang__)
#define PELGRA_API __attribute__((visibility("default")))
#else
#define PELGRA_API
#endif

/* Every entry point is noexcept on the C++ side: nothing throws across the
 * C ABI. C++98 has no noexcept; its empty exception specification says the
 * same. The headers compile as C89 and later and as C++98 and later. */
#ifdef __cplusplus
#if __cplusplus >= 201103L
#define PELGRA_NOEXCEPT noexcept
#else
#define PELGRA_NOEXCEPT throw()
#endif
#define PELGRA_BEGIN_DECLS extern "C" {
#define PELGRA_END_DECLS }
#else
#define PELGRA_NOEXCEPT
#define PELGRA_BEGIN_DECLS
#define PELGRA_END_DECLS
#endif

#endif
