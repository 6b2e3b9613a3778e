#pragma once
// The C++20 coroutine types. The C++ library of the web toolchain (libc++ 13) still keeps them
// in <experimental/coroutine>; they are brought into std there, so routines read the same on
// both.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
