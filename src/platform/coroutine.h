// The coroutine library types under one set of names, ink::co::*.
//
// C++20 puts them in <coroutine>. Some standard libraries the game is built
// with (the browser toolchain's libc++ among them) still ship only the
// Coroutines TS header, <experimental/coroutine>, with the same types in
// std::experimental; the compiler then looks the traits up there too.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace ink::co {
using std::coroutine_handle;
using std::coroutine_traits;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace ink::co
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace ink::co {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ink::co
#else
#error "no coroutine support in this standard library"
#endif
