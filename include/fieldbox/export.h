/** \file
 * What the shared library exports. It is built with every symbol hidden;
 * the public headers put their declarations between these two marks, and
 * only what stands there is seen from outside: the routines, the public
 * data, the C entry points and the public C++ classes and functions. */
#ifndef FIELDBOX_EXPORT_H
#define FIELDBOX_EXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define FIELDBOX_API_BEGIN _Pragma("GCC visibility push(default)")
#define FIELDBOX_API_END _Pragma("GCC visibility pop")
/* A member of a public class that only the library and its own tests use
 * (a private implementation, a test hook): kept out of the export list. */
#define FIELDBOX_INTERNAL __attribute__((visibility("hidden")))
#else
#define FIELDBOX_API_BEGIN
#define FIELDBOX_API_END
#define FIELDBOX_INTERNAL
#endif

#endif /* FIELDBOX_EXPORT_H */
