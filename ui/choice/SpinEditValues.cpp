/*
 * Counts one press of a spin button on a value held as a 64-bit integer or a double. NewSpinValue
 * brings the value to the type, sends one lying outside the bounds straight to a bound, and
 * otherwise hands the signed increment to AddIncrement. That method compares the increment with
 * the distances to both bounds before adding, so an integer step is known to fit before it is
 * taken. The range holds no state beyond its type, bounds and mode; results come back through the
 * reference arguments.
 */
#include "ui/choice/SpinEditValues.h"

#include <cmath>
#include <limits>

#include "platform/classes/SysUtils.h"
#include "ui/foundation/core/Core.h"

namespace {

constexpr double kFloatExtreme = 1.7e308;
constexpr std::int64_t kIntMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int64_t>::max();

// Half to even, saturated at the 64-bit limits (NaN counts as 0).
std::int64_t SaturatedInt(double Value) {
  if (std::isnan(Value)) return 0;
  const double r = std::nearbyint(Value);
  // The literal becomes 2^63 as a double, one past the largest integer. Casting that would be
  // undefined, so equality already saturates.
  if (r >= 9223372036854775807.0) return kIntMax;
  if (r <= -9223372036854775808.0) return kIntMin;
  return static_cast<std::int64_t>(r);
}

bool IsNumber(const Variant& V) { return VarIsNumeric(V); }

}  // namespace

TcxSpinValueRange TcxSpinValueRange::FromBounds(TcxSpinEditValueType ValueType, bool MinAssigned, double MinValue,
                                                bool MaxAssigned, double MaxValue, int BoundMode) {
  TcxSpinValueRange r;
  r.ValueType = ValueType;
  r.MinValue = MinValue;
  r.MaxValue = MaxValue;
  r.BoundMode = BoundMode;
  // With both or neither assigned, the values decide: 0 and 0 leave the range unbounded, 0 and 10
  // bound both sides.
  if (MinAssigned != MaxAssigned) {
    r.MinActive = MinAssigned;
    r.MaxActive = MaxAssigned;
  } else {
    r.MinActive = r.MaxActive = MaxValue > MinValue;
  }
  return r;
}

Variant TcxSpinValueRange::ValueTypeExtreme(bool Minimum) const {
  if (ValueType == vtFloat) return Variant(Minimum ? -kFloatExtreme : kFloatExtreme);
  return Variant(static_cast<long long>(Minimum ? kIntMin : kIntMax));
}

Variant TcxSpinValueRange::ToValueType(const Variant& Number) const {
  if (ValueType == vtFloat) return Variant(Number.AsDouble());
  // Ordinals skip the double, which has 53 bits of precision: 9007199254740993 would come back as
  // 9007199254740992.
  if (VarIsOrdinal(Number)) return Variant(static_cast<long long>(Number.AsInt64()));
  return Variant(static_cast<long long>(SaturatedInt(Number.AsDouble())));
}

Variant TcxSpinValueRange::NormalizeValue(const Variant& Value) const {
  return IsNumber(Value) ? ToValueType(Value) : Value;
}

Variant TcxSpinValueRange::EffectiveMinValue() const {
  return MinActive ? ToValueType(Variant(MinValue)) : ValueTypeExtreme(true);
}

Variant TcxSpinValueRange::EffectiveMaxValue() const {
  return MaxActive ? ToValueType(Variant(MaxValue)) : ValueTypeExtreme(false);
}

bool TcxSpinValueRange::BelowMinimum(const Variant& Value) const { return Value < EffectiveMinValue(); }
bool TcxSpinValueRange::AboveMaximum(const Variant& Value) const { return Value > EffectiveMaxValue(); }

Variant TcxSpinValueRange::ClampValue(const Variant& Value) const {
  // Text and null pass through. A number within the bounds is returned as it came, without
  // conversion to the type.
  if (!IsNumber(Value)) return Value;
  if (MinActive && Value.AsDouble() < MinValue) return ToValueType(Variant(MinValue));
  if (MaxActive && Value.AsDouble() > MaxValue) return ToValueType(Variant(MaxValue));
  return Value;
}

bool TcxSpinValueRange::StrToValue(const String& Text, Variant& Value) const {
  // A text that fails to parse leaves Null here, not the caller's earlier value.
  Value = Variant::Null();
  if (ValueType == vtInt) {
    std::int64_t v;
    if (!TryStrToInt64(Text, v)) return false;
    Value = Variant(static_cast<long long>(v));
    return true;
  }
  double d;
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!TryStrToFloat(Text, d) || !(d >= -kFloatExtreme && d <= kFloatExtreme)) return false;
  Value = Variant(d);
  return true;
}

Variant TcxSpinValueRange::DistanceToBound(const Variant& Value, bool ToMinimum) const {
  const Variant B = ToMinimum ? EffectiveMinValue() : EffectiveMaxValue();
  const Variant E = ValueTypeExtreme(ToMinimum);
  if (ValueType == vtFloat) {
    const double b = B.AsDouble(), v = Value.AsDouble(), e = E.AsDouble();
    // Expects Value inside the bounds. Two numbers on the same side of zero subtract without
    // overflow; opposite signs need the check below. With the minimum at the 64-bit limit and
    // Value 5, d is 0 + 5, positive like Value, so the extreme is returned in place of a
    // difference that would not fit.
    if ((b >= 0) == (v >= 0)) return Variant(b - v);
    const double d = (e - b) + v;
    return Variant((d < 0 && v < 0) || (d > 0 && v > 0) ? e : b - v);
  }
  const std::int64_t b = B.AsInt64(), v = Value.AsInt64(), e = E.AsInt64();
  if ((b >= 0) == (v >= 0)) return Variant(static_cast<long long>(b - v));
  // e - b stays on one side of zero, so adding v cannot overflow.
  const std::int64_t d = (e - b) + v;
  return Variant(static_cast<long long>((d < 0 && v < 0) || (d > 0 && v > 0) ? e : b - v));
}

bool TcxSpinValueRange::AddIncrement(Variant& Value, double Increment) const {
  Variant inc = ToValueType(Variant(Increment));
  // A circular step goes round whole cycles first: the single wrap below only reaches one cycle.
  // The cycle's length is counted in 128 bits, where a bound at the type's limit needs 65.
  if (BoundMode == cxsbmCircular && MinActive && MaxActive) {
    // For bounds 1..10 the cycle is 10, so an increment of 25 is reduced to 5.
    if (ValueType == vtInt) {
      const __int128 cycle = static_cast<__int128>(EffectiveMaxValue().AsInt64()) - EffectiveMinValue().AsInt64() + 1;
      if (cycle > 0) inc = Variant(static_cast<long long>(static_cast<__int128>(inc.AsInt64()) % cycle));
    } else {
      const double cycle = EffectiveMaxValue().AsDouble() - EffectiveMinValue().AsDouble() + 1;
      // Bounds near both float extremes make the length infinite; the increment is then left
      // whole.
      if (cycle > 0 && std::isfinite(cycle)) inc = Variant(std::fmod(inc.AsDouble(), cycle));
    }
  }
  const Variant lo = DistanceToBound(Value, true), hi = DistanceToBound(Value, false);
  // Testing the increment against the distances, not the sum against the bounds, keeps the integer
  // addition from overflowing.
  if (lo <= inc && inc <= hi) {
    if (ValueType == vtInt)
      Value = Variant(static_cast<long long>(Value.AsInt64() + inc.AsInt64()));
    else
      Value = Variant(Value.AsDouble() + inc.AsDouble());
    return true;
  }
  switch (BoundMode) {
    case cxsbmNone: return false;
    // Reports success even when the value already stood at the bound, so true does not mean that
    // it changed.
    case cxsbmClamp: Value = inc < lo ? EffectiveMinValue() : EffectiveMaxValue(); return true;
    default:
      if (ValueType == vtInt) {
        // Bounds 1..10, value 8, increment 5: hi is 2, giving 1 + (5 - 2) - 1 = 3. Downwards from
        // 2 by 5, lo is -1, giving 10 + (-5 + 1) + 1 = 7.
        const std::int64_t i = inc.AsInt64();
        // inc and the distance lie within one cycle of each other here, so no sum leaves the type.
        Value = i < lo.AsInt64()
                    ? Variant(static_cast<long long>(EffectiveMaxValue().AsInt64() + (i - lo.AsInt64()) + 1))
                    : Variant(static_cast<long long>(EffectiveMinValue().AsInt64() + (i - hi.AsInt64()) - 1));
      } else {
        const double i = inc.AsDouble();
        Value = i < lo.AsDouble() ? Variant(EffectiveMaxValue().AsDouble() + i + 1 - lo.AsDouble())
                                  : Variant(EffectiveMinValue().AsDouble() + i - 1 - hi.AsDouble());
      }
      return true;
  }
}

bool TcxSpinValueRange::NewSpinValue(const Variant& Value, TcxSpinButtonKind Kind, double Increment,
                                     double LargeIncrement, Variant& Result) const {
  const bool up = Kind == sbkUp || Kind == sbkFastUp;
  Variant v = NormalizeValue(Value);
  // A value outside the bounds takes no increment. With 0..10 and a value of 15, a step down gives
  // 10; a step up gives 0 when circular and fails otherwise. Result is written on success alone.
  if (BelowMinimum(v)) {
    if (up)
      v = EffectiveMinValue();
    else if (BoundMode == cxsbmCircular)
      v = EffectiveMaxValue();
    else
      return false;
  } else if (AboveMaximum(v)) {
    if (!up)
      v = EffectiveMaxValue();
    else if (BoundMode == cxsbmCircular)
      v = EffectiveMinValue();
    else
      return false;
  } else if (!AddIncrement(v, SpinIncrementFor(ValueType, Kind, Increment, LargeIncrement))) {
    return false;
  }
  Result = NormalizeValue(v);
  return true;
}

double SpinIncrementOf(TcxSpinButtonKind Kind, double Increment, double LargeIncrement) {
  switch (Kind) {
    case sbkDown: return -Increment;
    case sbkUp: return Increment;
    case sbkFastDown: return -LargeIncrement;
    case sbkFastUp: return LargeIncrement;
  }
  throw EdxException("TcxCustomSpinEditProperties.GetIncrement fails");
}

double SpinIncrementFor(TcxSpinEditValueType ValueType, TcxSpinButtonKind Kind, double Increment,
                        double LargeIncrement) {
  const double inc = SpinIncrementOf(Kind, Increment, LargeIncrement);
  // An increment of 0.5 rounds to 0 here, so an integer step with it succeeds but leaves the value
  // where it is; 1.5 and 2.5 both step by 2.
  return ValueType == vtInt ? std::nearbyint(inc) : inc;
}
