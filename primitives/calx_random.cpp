// The random generator state: a GMP linear congruential generator in place.
#include "conversions.h"
#include "custom_records.h"

namespace {

// States neither compare (the runtime raises for them) nor hash, nor are
// marshalled.
struct random_states {
  static constexpr const char *identifier = "Numbra.Random.randstate_t";
  static void finalize(value v) { gmp_randclear(randstate_val(v)); }
  static constexpr std::nullptr_t compare = nullptr;
  static constexpr auto hash = no_hash;
  static constexpr std::nullptr_t serialize = nullptr;
  static constexpr std::nullptr_t deserialize = nullptr;
};

}  // namespace

extern "C" {
struct custom_operations _calx_custom_random = custom_record<random_states>();
}

// A fresh generator using at least `size` bits of each internal value; every
// state starts from GMP's initial seed.  GMP's table of generators covers
// sizes 1..128; any other size would leave the state uninitialised.
CALX_PRIM _calx_randinit_lc(value size) {
  CAMLparam1(size);
  CAMLlocal1(r);
  if (Long_val(size) < 1 || Long_val(size) > 128) caml_invalid_argument("Numbra.Random.randinit");
  r = caml_alloc_custom(&_calx_custom_random, sizeof(gmp_randstate_t), 4, 1000000);
  gmp_randinit_lc_2exp_size(randstate_val(r), Ulong_val(size));
  CAMLreturn(r);
}

// ---------------------------------------------------------------------------
// Seeding.  A state seeded alike draws alike; the seed is any integer, a
// host integer, or a byte string read as a little-endian unsigned integer
// (the operating system's random bytes, say).

CALX_PRIM _calx_randseed(value state, value seed) {
  gmp_randseed(randstate_val(state), mpz_view(seed));
  return Val_unit;
}

CALX_PRIM _calx_randseed_si(value state, value seed) {
  mpz_t z;
  mpz_init_set_si(z, Long_val(seed));
  gmp_randseed(randstate_val(state), z);
  mpz_clear(z);
  return Val_unit;
}

CALX_PRIM _calx_randseed_bytes(value state, value bytes) {
  mpz_t z;
  mpz_init(z);
  mpz_import(z, caml_string_length(bytes), -1, 1, 0, 0, String_val(bytes));
  gmp_randseed(randstate_val(state), z);
  mpz_clear(z);
  return Val_unit;
}
