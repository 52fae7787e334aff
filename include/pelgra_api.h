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
 * C ABI. */
#ifdef __cplusplus
#define PELGRA_NOEXCEPT noexcept
#define PELGRA_BEGIN_DECLS extern "C" {
#define PELGRA_END_DECLS }
#else
#define PELGRA_NOEXCEPT
#define PELGRA_BEGIN_DECLS
#define PELGRA_END_DECLS
#endif

#define PELGRA_VERSION_MAJOR 1
#define PELGRA_VERSION_MINOR 0
#define PELGRA_VERSION_PATCH 0

#endif
