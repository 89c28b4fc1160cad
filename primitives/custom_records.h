// The custom-operation records of the number kinds, written once.
//
// A kind describes its blocks by a traits structure:
//
//   struct Kind {
//     static constexpr const char *identifier = "Numbra.Z.t";
//     static void finalize(value);
//     static int compare(value, value);
//     static intnat hash(value);  // or: static constexpr auto hash = no_hash;
//     static void serialize(value, uintnat *wsize_32, uintnat *wsize_64);
//     static uintnat deserialize(void *);
//   };
//
// custom_record<Kind>() is its record; a kind with more than one record
// (integers keep their limbs in the block or in GMP's storage, floats may be
// unwritable) makes each from the same traits, so that all of a kind's
// records share its compare and hash functions: the runtime tells custom
// kinds apart by the address of their compare function, and the values of
// one kind must compare and hash alike whatever their record.  Comparison
// with other values (compare_ext) and a fixed length are not used.
#pragma once

#include "host_conversions.h"

// A kind without a hash of its own: the runtime's polymorphic hash mixes
// nothing for a custom block whose hash entry is null.
inline constexpr intnat (*no_hash)(value) = nullptr;

// Which entries a record keeps: all of them; all but the finalizer (blocks
// that own no storage outside the heap); all but the serializer and the
// deserializer (values the marshalled form cannot hold: the runtime then
// refuses to marshal them before writing anything); or neither of these.
enum class record_entries { all, no_finalizer, no_marshalling, no_finalizer_nor_marshalling };

template <class Kind>
constexpr custom_operations custom_record(record_entries entries = record_entries::all) {
  bool finalized = entries == record_entries::all || entries == record_entries::no_marshalling;
  bool marshalled = entries == record_entries::all || entries == record_entries::no_finalizer;
  return {Kind::identifier,
          finalized ? Kind::finalize : nullptr,
          Kind::compare,
          Kind::hash,
          marshalled ? Kind::serialize : nullptr,
          marshalled ? Kind::deserialize : nullptr,
          custom_compare_ext_default,
          custom_fixed_length_default};
}

// A kind's record `record` (its C name) from the traits `Kind`, and the
// primitive `initialize` that the host module calls at start-up: it
// registers the record, by which the reader of marshalled data finds the
// kind's deserializer.  Registration allocates nothing in the OCaml heap, so
// the primitive opens no frame.
#define CALX_REGISTERED_RECORD(record, Kind, initialize)   \
  extern "C" {                                             \
  struct custom_operations record = custom_record<Kind>(); \
  }                                                        \
  CALX_PRIM initialize(value unit) {                       \
    (void)unit;                                            \
    caml_register_custom_operations(&record);              \
    return Val_unit;                                       \
  }
