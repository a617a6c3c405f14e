#pragma once
// A field borrowed for a scope: given a value of its own for the scope, or
// left to be changed in it, and put back as it was when the scope ends,
// however it ends (an exception on the way too). Nested borrows of one
// field each put back what they found.
//
//   const Borrowed waiting(state.Waiting, true);
//   const Borrowed skala(view.Skala);  // kept; changed below, put back at the end

#include <type_traits>
#include <utility>

template <class T>
struct Borrowed {
  // Putting it back cannot fail.
  static_assert(std::is_nothrow_move_assignable_v<T> && std::is_nothrow_move_constructible_v<T>);
  // Kept as it is; changed by the scope, put back at its end.
  explicit Borrowed(T& field) : Field(field), Saved(field) {}
  // `value` for the scope.
  Borrowed(T& field, T value) : Field(field), Saved(field) { Field = std::move(value); }
  ~Borrowed() { Field = std::move(Saved); }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;

  T& Field;
  T Saved;
};
