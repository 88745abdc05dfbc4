// Marks the functions that libSondrelAPI.so exports. The library is built with hidden
// visibility, so only what carries SONDREL_API is visible to client programs.
//
// The library's exports keep the calling convention of their platform: on x86_64 Linux there is
// one C calling convention, so the exports that carried stdcall on 32-bit Windows need no
// marker here. Exports that the interface gives decorated names have C++ linkage (their
// mangled names carry the full signature); all others have C linkage (plain names).
#pragma once

#if defined(SONDREL_API_BUILDING)
#define SONDREL_API __attribute__((visibility("default")))
#else
#define SONDREL_API
#endif

#define SONDREL_API_C extern "C" SONDREL_API
