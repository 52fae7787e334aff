// SPDX-License-Identifier: Zlib
// Shared by the vector and compositing suites.
#ifndef PELGRA_TESTS_VECTOR_TESTING_H
#define PELGRA_TESTS_VECTOR_TESTING_H

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace pgtest {

// The number of random cases to run: fewer under valgrind, which runs the
// code some fifty times slower.
inline int casesHere(int full, int underValgrind)
{
#if defined(RUNNING_ON_VALGRIND)
    return RUNNING_ON_VALGRIND ? underValgrind : full;
#else
    (void)underValgrind;
    return full;
#endif
}

} // namespace pgtest

#endif
