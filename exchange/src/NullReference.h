// Whether a reference parameter of an exported C function came as a null pointer. The functions
// exported under plain names are called from C and other languages, whose declarations of them
// take pointers where the C++ header takes references, so a careless caller can pass NULL. C++
// assumes a reference is never null and would drop a plain comparison, so the caller passes the
// reference's address (never the reference itself: binding a reference to it is already
// undefined) and the address goes through an empty asm statement the optimiser cannot see into.
#pragma once

template <typename T>
bool isNullAddress(T* address) {
  asm("" : "+r"(address));
  return address == nullptr;
}
