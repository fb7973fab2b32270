#pragma once
#include <cstdint>

// Two registers of a lane set stepped as one: every step is taken on the
// first register and then on the second, so that the two chains lie side
// by side in the instruction stream. The L*a*b* steps of one register are
// a single chain of several hundred instructions, longer than the
// processor looks ahead; two of them interleaved keep its units busy while
// either waits. Each step gives what the lane set's own step gives on each
// half, so the results are those of the lane set bit for bit. Lanes 0 to
// kLanes/2 - 1 lie in the first register, in memory as in the registers.

template <class Ops>
struct STwinLanes {
  using Narrow = typename Ops::Register;
  using NarrowFloats = typename Ops::Floats;
  struct Register {
    Narrow first, second;
  };
  struct Floats {
    NarrowFloats first, second;
  };
  static constexpr int kLanes = 2 * Ops::kLanes;
  static constexpr int kPixels = 2 * Ops::kPixels;
  static constexpr int kAllLanes = Ops::kAllLanes | Ops::kAllLanes << Ops::kLanes;

  // The step f on both halves of each argument, in turn.
  template <class Result, class F, class... Halves>
  [[gnu::always_inline]] static Result Each(F f, const Halves&... halves) {
    return {f(halves.first...), f(halves.second...)};
  }

  static Register Load(const void* at) {
    const auto* words = static_cast<const uint32_t*>(at);
    return {Ops::Load(words), Ops::Load(words + Ops::kLanes)};
  }
  static void Store(void* at, Register value) {
    auto* words = static_cast<uint32_t*>(at);
    Ops::Store(words, value.first);
    Ops::Store(words + Ops::kLanes, value.second);
  }
  template <int Stride>
  static Register LoadColours(const uint32_t* at) {
    return {Ops::template LoadColours<Stride>(at),
            Ops::template LoadColours<Stride>(at + Ops::kLanes * Stride)};
  }
  static Register Set(int value) {
    const Narrow v = Ops::Set(value);
    return {v, v};
  }
  static int Mask(Register mask) {
    return Ops::Mask(mask.first) | Ops::Mask(mask.second) << Ops::kLanes;
  }

  static Register Add(Register a, Register b) { return Each<Register>(Ops::Add, a, b); }
  static Register Subtract(Register a, Register b) { return Each<Register>(Ops::Subtract, a, b); }
  static Register Multiply(Register a, Register b) { return Each<Register>(Ops::Multiply, a, b); }
  static Register ShiftLeft(Register a, int count) {
    return {Ops::ShiftLeft(a.first, count), Ops::ShiftLeft(a.second, count)};
  }
  static Register ShiftRight(Register a, int count) {
    return {Ops::ShiftRight(a.first, count), Ops::ShiftRight(a.second, count)};
  }
  static Register ShiftRightSigned(Register a, int count) {
    return {Ops::ShiftRightSigned(a.first, count), Ops::ShiftRightSigned(a.second, count)};
  }
  static Register Min(Register a, Register b) { return Each<Register>(Ops::Min, a, b); }
  static Register Max(Register a, Register b) { return Each<Register>(Ops::Max, a, b); }
  static Register And(Register a, Register b) { return Each<Register>(Ops::And, a, b); }
  static Register Or(Register a, Register b) { return Each<Register>(Ops::Or, a, b); }
  static Register AndNot(Register a, Register b) { return Each<Register>(Ops::AndNot, a, b); }
  static Register Equal(Register a, Register b) { return Each<Register>(Ops::Equal, a, b); }
  static Register Greater(Register a, Register b) { return Each<Register>(Ops::Greater, a, b); }
  static Register Select(Register mask, Register a, Register b) {
    return Each<Register>(Ops::Select, mask, a, b);
  }
  template <int Byte>
  static Register ByteOfEachLane(Register a) {
    return {Ops::template ByteOfEachLane<Byte>(a.first),
            Ops::template ByteOfEachLane<Byte>(a.second)};
  }
  template <class Table>
  static Register ToLinear(const Table& table, Register index) {
    return {Ops::ToLinear(table, index.first), Ops::ToLinear(table, index.second)};
  }
  template <class Table>
  static Register FromLinear(const Table& table, Register linear) {
    return {Ops::FromLinear(table, linear.first), Ops::FromLinear(table, linear.second)};
  }

  // The linear mix over opaque bases: the two halves as one pair of the
  // lane set's, which may share steps between them.
  struct OpaqueMix {
    typename Ops::OpaqueMix first, second;
  };
  template <class Table>
  static OpaqueMix MixOntoOpaque(const Table& table, Register b, Register t) {
    OpaqueMix mix;
    Ops::MixPairOntoOpaque(table, b.first, t.first, b.second, t.second, &mix.first, &mix.second);
    return mix;
  }
  template <class Table>
  static Register RgbOfMix(const Table& table, const OpaqueMix& mix) {
    return {Ops::RgbOfMix(table, mix.first), Ops::RgbOfMix(table, mix.second)};
  }

  static Floats ToFloats(Register a) { return Each<Floats>(Ops::ToFloats, a); }
  static Floats SetFloats(float value) {
    const NarrowFloats v = Ops::SetFloats(value);
    return {v, v};
  }
  static Floats AddFloats(Floats a, Floats b) { return Each<Floats>(Ops::AddFloats, a, b); }
  static Floats SubtractFloats(Floats a, Floats b) {
    return Each<Floats>(Ops::SubtractFloats, a, b);
  }
  static Floats MultiplyFloats(Floats a, Floats b) {
    return Each<Floats>(Ops::MultiplyFloats, a, b);
  }
  static Floats DivideFloats(Floats a, Floats b) { return Each<Floats>(Ops::DivideFloats, a, b); }
  static Floats MinFloats(Floats a, Floats b) { return Each<Floats>(Ops::MinFloats, a, b); }
  static Floats MaxFloats(Floats a, Floats b) { return Each<Floats>(Ops::MaxFloats, a, b); }
  static Floats SqrtFloats(Floats a) { return Each<Floats>(Ops::SqrtFloats, a); }
  static Floats QuotientByReciprocal(Floats x, Floats d, Floats r) requires
      requires(NarrowFloats f) {
    Ops::QuotientByReciprocal(f, f, f);
  }
  { return Each<Floats>(Ops::QuotientByReciprocal, x, d, r); }
  static Register Less(Floats a, Floats b) { return Each<Register>(Ops::Less, a, b); }
  static Register LessOrEqual(Floats a, Floats b) { return Each<Register>(Ops::LessOrEqual, a, b); }
  static Floats SelectFloats(Register mask, Floats a, Floats b) {
    return Each<Floats>(Ops::SelectFloats, mask, a, b);
  }
  static Register BitsOf(Floats a) { return Each<Register>(Ops::BitsOf, a); }
  static Floats FloatsOf(Register a) { return Each<Floats>(Ops::FloatsOf, a); }
  static Register RoundToInt(Floats a) { return Each<Register>(Ops::RoundToInt, a); }
  static Register TruncateToInt(Floats a) { return Each<Register>(Ops::TruncateToInt, a); }
  [[gnu::always_inline]] static Floats LookupFloats(const float* table, Register indexes) {
    return {Ops::LookupFloats(table, indexes.first), Ops::LookupFloats(table, indexes.second)};
  }
  [[gnu::always_inline]] static Register Lookup(const int32_t* table, Register indexes) {
    return {Ops::Lookup(table, indexes.first), Ops::Lookup(table, indexes.second)};
  }
};
