// SPDX-License-Identifier: Zlib
// What every surface-making call owes its caller: the source locked while
// read and left as it was, temporaries freed, and on every failure (surface
// creation, lock, step tables) NULL with nothing leaked; and hostile sizes,
// factors and angles that end in NULL or a valid surface.
#include <climits>
#include <functional>
#include <limits>

#include <cstdio>

#include <gtest/gtest.h>

#include "interpose.h"
#include "probes.h"
#include "surfaces.h"
#include "transform_testing.h"

using namespace pgtest;

namespace {

// One surface-making call bound to fixed arguments, so that the tests can run the same checks over
// each pairing of call and source format.
struct Operation {
    const char *name;
    std::function<SDL_Surface *(SDL_Surface *)> run;
    // Tells the failure test whether to fail table allocations. A true value on a call that
    // allocates no tables breaks that test: the armed failure would never strike and the call
    // would return a surface instead of NULL.
    bool usesTables;
};

// Built once, on the first call, and handed out by reference, so the loops may keep references to
// its entries.
const std::vector<Operation> &operations()
{
    // Signs and fractions are mixed so that mirrored, enlarging and reducing factors all occur.
    // The rotozoom by 0.0005 degrees is marked as using tables, like the zooms, while those by 33
    // and -71 degrees are not.
    static const std::vector<Operation> ops = {
        {"zoom", [](SDL_Surface *s) { return zoomSurface(s, 1.7, -0.6, 0); }, true},
        {"zoom smooth", [](SDL_Surface *s) { return zoomSurface(s, -2.0, 1.3, 1); }, true},
        {"rotozoom", [](SDL_Surface *s) { return rotozoomSurface(s, 33.0, -1.2, 0); }, false},
        {"rotozoom smooth", [](SDL_Surface *s) { return rotozoomSurfaceXY(s, -71.0, 0.8, 2.0, 1); }, false},
        {"rotozoom unturned", [](SDL_Surface *s) { return rotozoomSurface(s, 0.0005, 1.5, 1); }, true},
        {"shrink", [](SDL_Surface *s) { return shrinkSurface(s, 2, 3); }, false},
    };
    return ops;
}

// The tests sort these by bit depth: 8 and 32 bit sources are expected to be read directly, while
// other depths first go through a converted copy, which costs one more surface creation.
const char *const kSourceFormats[] = {"pal8", "rgb565", "bgr888", "argb8888"};

// Surfaces created and not freed since the last reset.
long liveSurfaces() { return interpose.createdSurfaces - interpose.freeSurfaceCalls; }

} // namespace

TEST(TransformLifecycle, LocksTheSourceReadsItLockedAndFreesTheCopy)
{
    for (const char *name : kSourceFormats)
        for (const Operation &op : operations()) {
            SCOPED_TRACE(std::string(name) + " " + op.name);
            const Format &fmt = formatNamed(name);
            const bool converted = fmt.bits != 8 && fmt.bits != 32;
            // Same bytes, once behind SDL_MUSTLOCK: reading without the
            // lock would see the guard bytes instead.
            TestSurface plain(fmt, 13, 9, 3), locked(fmt, 13, 9, 3, mustLock());
            // Made before the scope opens, so this run does not enter the counts checked below.
            Owned expected(op.run(plain));
            ASSERT_TRUE(expected);
            InterposeScope scope;
            SDL_Surface *r = op.run(locked);
            ASSERT_NE(nullptr, r);
            // The result is one creation and the converted copy, where there is one, the other.
            EXPECT_EQ(converted ? 2 : 1, interpose.createSurfaceCalls);
            EXPECT_EQ(1, interpose.lockCalls);
            EXPECT_EQ(1, interpose.unlockCalls);
            // SDL keeps the lock depth in this field, so zero shows that the caller's surface came
            // back unlocked.
            EXPECT_EQ(0, locked.get()->locked);
            EXPECT_EQ(interpose.allocCalls, interpose.freeCalls);
            // Only the result may remain. For rgb565 that is two created less one freed; a leaked
            // copy would make it 2.
            EXPECT_EQ(1, liveSurfaces());
            EXPECT_TRUE(samePixels(pixelsOf(expected.get()), pixelsOf(r), r->w));
            SDL_FreeSurface(r);
            EXPECT_EQ(0, liveSurfaces());
            EXPECT_TRUE(locked.unchanged());
            EXPECT_TRUE(plain.unchanged());
        }
}

// Arms one failure at a time and runs the call on the same source, so each pass also relies on the
// failure before it having left that source usable.
TEST(TransformLifecycle, EveryFailureReturnsNullAndLeaksNothing)
{
    for (const char *name : kSourceFormats)
        for (const Operation &op : operations()) {
            const Format &fmt = formatNamed(name);
            const long creations = fmt.bits != 8 && fmt.bits != 32 ? 2 : 1;
            TestSurface src(fmt, 13, 9, 4, mustLock());
            struct Failure {
                std::string what;
                std::function<void()> arm;
            };
            std::vector<Failure> failures = {{"lock", [] { interpose.failLocks = 1; }}};
            // The lambda takes n by value because it runs after this loop has ended.
            for (long n = 1; n <= creations; ++n)
                failures.push_back({"creation " + std::to_string(n), [n] { interpose.failCreateSurfaceAt = n; }});
            // Failing the second table is the case where the first already exists and has to be
            // freed.
            if (op.usesTables)
                for (long n = 1; n <= 2; ++n)
                    failures.push_back({"table " + std::to_string(n), [n] { interpose.failAllocAt = n; }});
            for (const Failure &f : failures) {
                SCOPED_TRACE(std::string(name) + " " + op.name + " failing " + f.what);
                // A scope for each failure keeps the counts and the armed failure of one pass out
                // of the next.
                InterposeScope scope;
                f.arm();
                EXPECT_EQ(nullptr, op.run(src));
                EXPECT_EQ(0, liveSurfaces());
                // A failed allocation is counted but leaves nothing to free. With the second table
                // failing, two calls less one failure demand exactly one free.
                EXPECT_EQ(interpose.allocCalls - (interpose.failAllocAt != 0 ? 1 : 0), interpose.freeCalls);
                // A lock that failed must not be unlocked: one lock call less the failure leaves
                // no unlocks expected. If a creation fails before the lock is taken, both sides
                // are simply zero.
                EXPECT_EQ(interpose.lockCalls - (f.what == "lock" ? 1 : 0), interpose.unlockCalls);
                EXPECT_EQ(0, src.get()->locked);
                EXPECT_TRUE(src.unchanged());
            }
        }
    InterposeScope scope;
    EXPECT_EQ(nullptr, zoomSurface(nullptr, 1.0, 1.0, 1));
    EXPECT_EQ(nullptr, rotozoomSurface(nullptr, 30.0, 1.0, 1));
    EXPECT_EQ(nullptr, rotozoomSurfaceXY(nullptr, 30.0, 1.0, 1.0, 0));
    EXPECT_EQ(nullptr, shrinkSurface(nullptr, 1, 1));
    // A null source has to be turned down before any surface is created, not cleaned up after.
    EXPECT_EQ(0, interpose.createSurfaceCalls);
}

// Uses rgb565 because its depth is neither 8 nor 32 bits, so the zoom depends on the copy.
TEST(TransformLifecycle, ALockedSourceCannotBeCopied)
{
    // SDL refuses to blit from a locked surface; the copy would be blank.
    TestSurface src(formatNamed("rgb565"), 8, 8, 5);
    // Locked ahead of the scope, so the test's own lock stays out of its counts.
    ASSERT_EQ(0, SDL_LockSurface(src));
    InterposeScope scope;
    EXPECT_EQ(nullptr, zoomSurface(src, 2.0, 2.0, 0));
    EXPECT_EQ(0, liveSurfaces());
    SDL_UnlockSurface(src);
}

// Each source goes through 10 x 10 x 2 = 200 zooms, ten times as many rotozooms and 25 shrinks.
// NULL is an accepted answer; whatever else comes back is checked and freed at once, and the
// balance is taken at the end.
TEST(TransformLifecycle, HostileSizesFactorsAndAnglesEndInNullOrAValidSurface)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double hostile[] = {0.0, -0.0, 1e-300, 0.0009, 1e6, 1e9, 1e300, inf, -inf,
                              std::numeric_limits<double>::quiet_NaN()};
    // INT_MIN has no positive counterpart in an int, so code that merely negates a factor
    // overflows on it.
    const int factors[] = {0, -1, INT_MIN, INT_MAX, 1};
    struct Size {
        int w, h;
    };
    // 40000 x 1 is wider than SDL_CreateRGBSurface allows (its 16-bit form
    // cannot be copied) but SDL_CreateRGBSurfaceFrom makes it.
    const Size sizes[] = {{1, 1}, {1, 300}, {300, 1}, {16383, 1}, {40000, 1}};
    const bool wide = makesWideSurfaces();
    if (!wide)
        std::printf("SDL here makes no surface 16384 pixels wide or wider: those sizes are left out\n");
    for (const char *name : {"argb8888", "pal8", "rgb565"})
        for (const Size &sz : sizes) {
            if (sz.w >= 16384 && !wide)
                continue;
            SCOPED_TRACE(std::string(name) + " " + std::to_string(sz.w) + "x" + std::to_string(sz.h));
            TestSurface src(formatNamed(name), sz.w, sz.h, 6);
            InterposeScope scope;
            long made = 0;
            // Takes ownership of the result, which must not be used after this call.
            const auto check = [&](SDL_Surface *r, const std::string &call) {
                if (r == nullptr)
                    return;
                ++made;
                EXPECT_TRUE(r->pixels != nullptr || r->w == 0 || r->h == 0) << call;
                // Multiplied in 64 bits, since pitch times height could overflow an int. The bound
                // is 268435456 bytes.
                EXPECT_LE(int64_t(r->pitch) * r->h, int64_t(256) << 20) << call;
                SDL_FreeSurface(r);
            };
            // u is the first factor or the angle, v the next factor.
            for (double u : hostile)
                for (double v : hostile)
                    for (int smooth = 0; smooth < 2; ++smooth) {
                        const std::string call = std::to_string(u) + ", " + std::to_string(v) + " smooth " +
                                                 std::to_string(smooth);
                        SDL_Surface *z = zoomSurface(src, u, v, smooth);
                        if (z != nullptr) {
                            int w, h;
                            // The sign of a factor must not alter the size, so magnitudes are
                            // passed: -inf becomes inf, while -0.0 and NaN fail the comparison and
                            // go through as they are.
                            zoomSurfaceSize(sz.w, sz.h, u < 0 ? -u : u, v < 0 ? -v : v, &w, &h);
                            EXPECT_EQ(w, z->w) << call;
                            EXPECT_EQ(h, z->h) << call;
                        }
                        check(z, "zoom " + call);
                        for (double zy : hostile)
                            check(rotozoomSurfaceXY(src, u, v, zy, smooth), "rotozoom " + call);
                    }
            for (int fx : factors)
                for (int fy : factors)
                    check(shrinkSurface(src, fx, fy), "shrink");
            // Without this, a library that answered NULL to everything would pass. Only the wide
            // rgb565 source is excused, as it cannot be copied.
            if (std::string(name) != "rgb565" || sz.w < 16384) {
                EXPECT_GT(made, 0);
            }
            EXPECT_EQ(0, liveSurfaces());
            EXPECT_EQ(interpose.allocCalls, interpose.freeCalls);
            EXPECT_TRUE(src.unchanged());
        }

    // Caller-made surfaces of any size reach the inner routines directly.
    TestSurface empty(formatNamed("argb8888"), 0, 0, 7), dst(formatNamed("argb8888"), 3, 3, 8);
    TestSurface emptyY(formatNamed("pal8"), 0, 5, 9), dstY(formatNamed("pal8"), 3, 3, 10);
    // Gives the background a value that the pixel loop below can recognise.
    emptyY.get()->format->colorkey = 0x5A;
    EXPECT_EQ(-1, zoomSurfaceRGBA(empty, dst, 0, 0, 1));
    EXPECT_EQ(-1, zoomSurfaceY(emptyY, dstY, 0, 0));
    // An empty destination leaves nothing to write and counts as success, whereas an empty source
    // above is an error.
    EXPECT_EQ(0, zoomSurfaceRGBA(dst, empty, 0, 0, 1));
    transformSurfaceRGBA(empty, dst, 1, 1, 0, 65536, 0, 0, 1);
    // Covers both the refused zoom and the transform: neither may write to the destination when
    // the source is empty.
    EXPECT_TRUE(dst.unchanged());
    transformSurfaceY(emptyY, dstY, 1, 1, 0, 65536);  // background only
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(0x5Au, dstY.pixel(x, y));
    Owned zoomedEmpty(zoomSurface(empty, 2.0, 2.0, 0));
    EXPECT_EQ(nullptr, zoomedEmpty);
    // Unlike the zoom, turning an empty surface yields a small one: width 2 and four pixels, all
    // zero.
    Owned turnedEmpty(rotozoomSurface(empty, 30.0, 1.0, 1));
    ASSERT_TRUE(turnedEmpty);
    EXPECT_EQ(2, turnedEmpty->w);
    EXPECT_EQ((std::vector<Uint32>(4, 0)), pixelsOf(turnedEmpty.get()));

    // A negative size is no surface.
    TestSurface odd(formatNamed("argb8888"), 4, 4, 11);
    odd.get()->w = -4;
    EXPECT_EQ(nullptr, zoomSurface(odd, 1.0, 1.0, 0));
    EXPECT_EQ(nullptr, rotozoomSurface(odd, 30.0, 1.0, 0));
    EXPECT_EQ(nullptr, shrinkSurface(odd, 1, 1));
    // Restores the real width before the surface is destroyed.
    odd.get()->w = 4;
}
