// Storage for a process-wide object of the exchange library that is built once and never
// destroyed. Threads of a client program may still call into the library while the process
// exits, after the library's destructors have run, and what they reach must still be there;
// the object's memory, mappings and handles go with the process. Objects reached from here are
// not leaks.
#pragma once

#include <new>
#include <utility>

template <typename T>
class NoDestructor {
 public:
  template <typename... Args>
  explicit NoDestructor(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  T* operator->() { return &get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};
