/* What the shared library exports: the declarations marked MG_API, which
   make up the public interface, and nothing else, since the library is
   built with hidden visibility. Plain C, so that the C interface can use it
   too. */
#pragma once

#define MG_API __attribute__((visibility("default")))
