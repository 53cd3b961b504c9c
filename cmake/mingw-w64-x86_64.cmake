# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, which
# std::thread needs). Programs are linked statically, so an .exe needs no DLL beside it, and
# they run here under Wine: CMake's emulator lets ctest and test discovery start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LORVANE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LORVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LORVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${LORVANE_MINGW}-windres)

# Headers and libraries of the target only (mingw-w64's own and those that
# scripts/windows/third_party.sh built into LORVANE_WINDOWS_LIBS); programs of the build machine.
set(LORVANE_WINDOWS_LIBS "" CACHE PATH "Where the Windows builds of libjpeg, libpng and zlib are")
set(CMAKE_FIND_ROOT_PATH ${LORVANE_WINDOWS_LIBS} /usr/${LORVANE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# printf and friends are mingw-w64's own, which take %zu and %llu as on Linux; GCC checks
# format strings against Microsoft's runtime all the same, so that check is off. GCC 12 also
# sees overlapping copies in libstdc++'s string concatenation that are not there.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1 -Wno-format")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1 -Wno-format -Wno-restrict")
# Windows 7 and later: CancelIoEx, wide-character file calls, SetFileInformationByHandle.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)

find_program(LORVANE_WINE NAMES wine wine64)
if(LORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LORVANE_WINE})
endif()
