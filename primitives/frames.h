// Frames: the shape of every primitive that computes one number, written once
// for all kinds.
//
// A primitive reads its operands with the readers below, checks them, then
// computes its result, either into a fresh number or in place into its first
// argument.  The frames fix the order: the check comes first, before anything
// is computed, allocated or asked of the size limits, and the fresh and the
// in-place primitive of an operation run the same check, given the name of the
// operation that its messages report.  How a kind makes a fresh number and
// writes one in place (the size estimate asked of check_call, the
// allocation, the roots) is the kind's own: a `results` policy in its source
// file, with
//
//   struct setting;  // what a fresh result needs besides its operands
//                    // (the precision, the rounding mode), or nothing
//   template <auto op, auto... read>
//   static value fresh(const char *name, setting, host_value<read>... operands);
//   template <auto op, auto... read>
//   static value in_place(value dest, host_value<read>... operands);
//
// `op` is the GMP or MPFR call; it takes the result first, then each operand
// through its reader (`read`), then whatever the kind adds (a rounding mode).
//
// The macros give each primitive its full name as written here, so that a
// search for the name finds its definition, and give both primitives of an
// operation one check.
#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>

#include "conversions.h"

// ---------------------------------------------------------------------------
// Operand readers: the argument a GMP or MPFR call takes, from a host value.

inline mpz_view z_arg(value v) { return mpz_view(v); }
// (The floats' readers, f_arg and fr_arg, are in float_forms.h and
// rounded_forms.h.)
inline mpq_view q_arg(value v) { return mpq_view(v); }
inline __gmp_randstate_struct *state_arg(value v) { return randstate_val(v); }
// A host integer as an unsigned word (-1 is the all-ones word), or signed.
inline unsigned long ui_arg(value v) { return Ulong_val(v); }
inline long si_arg(value v) { return Long_val(v); }
inline double float_arg(value v) { return Double_val(v); }

// One host value for each reader.
template <auto read>
using host_value = value;

// ---------------------------------------------------------------------------
// Checks.  A check is a function `check(name, operands...)` that raises when
// the operands are outside the operation's domain, `name` being the
// operation as its messages report it ("Numbra.Z2.root"); it runs before
// anything is allocated, and allocates nothing unless it raises.

inline constexpr std::nullptr_t no_check = nullptr;

template <auto check, typename... Operands>
inline void run_check([[maybe_unused]] const char *name, [[maybe_unused]] Operands... operands) {
  if constexpr (!std::is_null_pointer_v<decltype(check)>) check(name, operands...);
}

// GMP stops the process on a NaN or an infinity.
inline void check_finite(const char *name, value x) {
  if (!isfinite(Double_val(x))) invalid_argument_because(name, "not a finite float");
}

// ---------------------------------------------------------------------------
// The frames.

template <class Kind, auto op, auto check, auto... read>
inline value fresh_form(const char *name, typename Kind::setting setting, host_value<read>... operands) {
  run_check<check>(name, operands...);
  return Kind::template fresh<op, read...>(name, setting, operands...);
}

template <class Kind, auto op, auto check, auto... read>
inline value in_place_form(const char *name, value dest, host_value<read>... operands) {
  run_check<check>(name, operands...);
  return Kind::template in_place<op, read...>(dest, operands...);
}

// For kinds whose fresh results are allocated before their operands are
// read: make(operands...) runs with the operands held in registered roots
// and receives references to them, which the collector keeps up to date
// when the allocation moves the blocks.
template <typename Make, typename... Operands>
inline value with_roots(Make make, Operands... operands) {
  if constexpr (sizeof...(Operands) == 0) {
    return make();
  } else {
    std::array<value, sizeof...(Operands)> held{operands...};
    CAMLparam0();
    CAMLxparamN(held, held.size());
    value result = std::apply([&](auto &...roots) { return make(roots...); }, held);
    CAMLreturn(result);
  }
}

// ---------------------------------------------------------------------------
// Names.  The operation a primitive implements, as its messages report it:
// "_calx_z2_root" is "Numbra.Z2.root", "_calx_fr_add" "Numbra.FR.add" (the
// kind's letters in upper case, then the rest of the name).

template <size_t n>
struct operation_name {
  char text[n + 2];
};

constexpr char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <size_t n>
constexpr operation_name<n> operation_of(const char (&primitive)[n]) {
  operation_name<n> name{};
  const char library[] = "Numbra.";
  size_t out = 0;
  for (size_t i = 0; library[i] != '\0'; i++) name.text[out++] = library[i];
  size_t in = sizeof "_calx_" - 1;
  for (; primitive[in] != '_'; in++) name.text[out++] = upper_case(primitive[in]);
  name.text[out++] = '.';
  for (in++; primitive[in] != '\0'; in++) name.text[out++] = primitive[in];
  name.text[out] = '\0';
  return name;
}

// The operation's name of `primitive` (an identifier), as a constant text.
#define CALX_NAME(primitive)                                    \
  [] {                                                          \
    static constexpr auto calx_name = operation_of(#primitive); \
    return calx_name.text;                                      \
  }()

constexpr bool same_text(const char *a, const char *b) { return *a == *b && (*a == '\0' || same_text(a + 1, b + 1)); }
static_assert(same_text(operation_of("_calx_z2_root").text, "Numbra.Z2.root"));
static_assert(same_text(operation_of("_calx_fr_const_pi").text, "Numbra.FR.const_pi"));

// ---------------------------------------------------------------------------
// Both primitives of an operation with one, two or three operands, for kinds
// without a setting: `fresh` and `in_place` are the primitives' full names.

#define CALX_FORMS1(Kind, fresh, in_place, op, check, read)                                       \
  CALX_PRIM fresh(value a) { return fresh_form<Kind, op, check, read>(CALX_NAME(fresh), {}, a); } \
  CALX_PRIM in_place(value d, value a) { return in_place_form<Kind, op, check, read>(CALX_NAME(in_place), d, a); }

#define CALX_FORMS2(Kind, fresh, in_place, op, check, read1, read2)                                                   \
  CALX_PRIM fresh(value a, value b) { return fresh_form<Kind, op, check, read1, read2>(CALX_NAME(fresh), {}, a, b); } \
  CALX_PRIM in_place(value d, value a, value b) {                                                                     \
    return in_place_form<Kind, op, check, read1, read2>(CALX_NAME(in_place), d, a, b);                                \
  }

#define CALX_FORMS3(Kind, fresh, in_place, op, check, read1, read2, read3)                       \
  CALX_PRIM fresh(value a, value b, value c) {                                                   \
    return fresh_form<Kind, op, check, read1, read2, read3>(CALX_NAME(fresh), {}, a, b, c);      \
  }                                                                                              \
  CALX_PRIM in_place(value d, value a, value b, value c) {                                       \
    return in_place_form<Kind, op, check, read1, read2, read3>(CALX_NAME(in_place), d, a, b, c); \
  }

// The fresh primitive alone.
#define CALX_FRESH1(Kind, fresh, op, check, read) \
  CALX_PRIM fresh(value a) { return fresh_form<Kind, op, check, read>(CALX_NAME(fresh), {}, a); }
#define CALX_FRESH2(Kind, fresh, op, check, read1, read2) \
  CALX_PRIM fresh(value a, value b) { return fresh_form<Kind, op, check, read1, read2>(CALX_NAME(fresh), {}, a, b); }
