/* What the shared library exports: the declarations marked MG_API, which
   make up the public interface, and nothing else, since the library is
   built with hidden visibility. Plain C, so that the C interface can use it
   too. On Windows the library's own build (MISSIONGEN_BUILD) exports them
   from the DLL; a program built against the DLL imports them, and one built
   against the static library defines MISSIONGEN_STATIC (the CMake package
   and pkg-config file do). */
#pragma once

#if defined(_WIN32)
#if defined(MISSIONGEN_BUILD)
#define MG_API __declspec(dllexport)
#elif defined(MISSIONGEN_STATIC)
#define MG_API
#else
#define MG_API __declspec(dllimport)
#endif
#else
#define MG_API __attribute__((visibility("default")))
#endif
