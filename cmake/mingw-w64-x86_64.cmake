# Cross-building for Windows x86-64 with Debian's MinGW-w64 compilers (the
# POSIX-thread runtime, whose C++ library has std::thread and whose printf
# knows long double). The libraries built for Windows live under one prefix,
# given as LIMITCALC_WINDOWS_PREFIX (scripts/build-windows sets it); programs
# are looked up on this machine, everything else only there.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triplet}-gcc-ranlib-posix CACHE FILEPATH "")

# Passed on to try_compile projects, which read the toolchain file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LIMITCALC_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${LIMITCALC_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(LIMITCALC_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} "${LIMITCALC_WINDOWS_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# No link time stamp in the PE header, so that two builds of the same tree
# give the same files.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp -L${LIMITCALC_WINDOWS_PREFIX}/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")

# Windows programs, run on this machine through Wine (wine64 needs a prefix:
# the calling script sets WINEPREFIX).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# GoogleTest's lists of tests are read when the tests run, not when they are
# built, so that building needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
