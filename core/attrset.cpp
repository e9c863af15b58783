// Setting and getting attributes: the one road from an export to the
// instrument. Checks, casts, coercion and range rules, the callbacks, the
// status check and the decoration of every failure with the attribute.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/numfmt.h"
#include "core/vkcore.h"

namespace {

// Carries out a set or get of one attribute, from the typed entry points down to the write or read
// callback. A set checks access, casts the value to the attribute's type, coerces it, checks its
// range, sends it, checks the instrument's status and stores the value last. A get runs the read
// callback first and then hands out what the record holds, cast if the caller's type differs.
// Values travel between the steps in a Scalar union. Once the session is found, both sequences end
// in Finish, which adds the attribute's name to whatever error was recorded. The cast, coercion
// and check steps can also be called on their own.
constexpr ViInt32 kInt32Min = std::numeric_limits<ViInt32>::min();
constexpr ViInt32 kInt32Max = std::numeric_limits<ViInt32>::max();
constexpr ViInt64 kInt64Min = std::numeric_limits<ViInt64>::min();
constexpr ViInt64 kInt64Max = std::numeric_limits<ViInt64>::max();
// 2^63 is exact as a double, while the largest 64-bit integer is not and would round up to it. The
// comparisons therefore use this value with >=.
constexpr double kTwoTo63 = 9223372036854775808.0;
// Reals of this magnitude or smaller cast to false, so zero and the denormals count as zero.
constexpr double kSmallestNormal = 2.2250738585072014e-308;

// A value of any scalar type, or a text (the value reference of a text is the
// text itself).
union Scalar {
  // The members share one address, so a copy of the type's width from the start of the union picks
  // up the right member.
  ViInt32 int32;
  ViInt64 int64;
  ViReal64 real64;
  ViBoolean boolean;
  const char *text;
};

bool IsText(ViUInt32 type) { return type == VK_VAL_STRING || type == VK_VAL_RAWSTRING; }

size_t ScalarSize(ViUInt32 type) {
  switch (type) {
    case VK_VAL_INT32: return sizeof(ViInt32);
    case VK_VAL_INT64: return sizeof(ViInt64);
    case VK_VAL_REAL64: return sizeof(ViReal64);
    case VK_VAL_BOOLEAN: return sizeof(ViBoolean);
    default: return 0;
  }
}

// Loads a value reference into a Scalar; an absent numeric value reads as 0.
Scalar Load(ViUInt32 type, const void *value) {
  // Clearing the 64-bit member sets the bytes of the narrower scalars to 0 as well, which gives
  // the result for a null reference.
  Scalar s{};
  s.int64 = 0;
  if (IsText(type)) {
    s.text = static_cast<const char *>(value);
  } else if (value) {
    // For an event or an unknown type the size is 0, so nothing is copied and the value stays 0.
    std::memcpy(&s, value, ScalarSize(type));
  }
  return s;
}

// The reference handed on for a Scalar: the text itself for texts.
const void *Ref(ViUInt32 type, const Scalar &s) { return IsText(type) ? static_cast<const void *>(s.text) : &s; }

// ---------------------------------------------------------------------------
// Casts between value types
// ---------------------------------------------------------------------------
ViInt32 RealToInt32(double d) {
  // NaN has to be caught first: it fails both bound tests below, and converting it to an integer
  // is undefined.
  if (std::isnan(d)) return kInt32Min;
  if (d > 2147483647.0) return kInt32Max;
  if (d < -2147483648.0) return kInt32Min;
  // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. At 2147483647.0 the sum ends in
  // .5 and is truncated back to the maximum, so the cast stays in range.
  return static_cast<ViInt32>(d < 0 ? d - 0.5 : d + 0.5);
}

// At 2^63 itself the rounded value would not fit: it takes the maximum too.
ViInt64 RealToInt64(double d) {
  if (std::isnan(d)) return kInt64Min;
  if (d >= kTwoTo63) return kInt64Max;
  if (d < -kTwoTo63) return kInt64Min;
  const double rounded = d < 0 ? d - 0.5 : d + 0.5;
  // Adding 0.5 is itself a floating-point step, so the bounds are tested again on the sum; the
  // cast sees a value strictly between them.
  if (rounded >= kTwoTo63) return kInt64Max;
  return rounded <= -kTwoTo63 ? kInt64Min : static_cast<ViInt64>(rounded);
}

// One permitted conversion. The function reads the member of in that belongs to from and writes
// the member of out that belongs to to. The caller passes a zeroed out, so the remaining bytes
// stay defined.
struct CastRule {
  ViUInt32 from;
  ViUInt32 to;
  void (*cast)(const Scalar &in, Scalar *out);
};
// A pair not listed here cannot be cast. There is no rule between texts and numbers in either
// direction, and none for events. The two text types pass the same pointer on without copying the
// characters.
constexpr CastRule kCastRules[] = {
    {VK_VAL_INT32, VK_VAL_INT64, [](const Scalar &in, Scalar *out) { out->int64 = in.int32; }},
    {VK_VAL_INT32, VK_VAL_REAL64, [](const Scalar &in, Scalar *out) { out->real64 = in.int32; }},
    {VK_VAL_INT32, VK_VAL_BOOLEAN, [](const Scalar &in, Scalar *out) { out->boolean = in.int32 != 0; }},
    {VK_VAL_INT64, VK_VAL_INT32,
     [](const Scalar &in, Scalar *out) {
       // Saturates instead of dropping high bits: 3000000000 becomes 2147483647.
       out->int32 = in.int64 > kInt32Max ? kInt32Max : in.int64 < kInt32Min ? kInt32Min : static_cast<ViInt32>(in.int64);
     }},
    {VK_VAL_INT64, VK_VAL_REAL64, [](const Scalar &in, Scalar *out) { out->real64 = static_cast<double>(in.int64); }},
    {VK_VAL_INT64, VK_VAL_BOOLEAN, [](const Scalar &in, Scalar *out) { out->boolean = in.int64 != 0; }},
    {VK_VAL_REAL64, VK_VAL_INT32, [](const Scalar &in, Scalar *out) { out->int32 = RealToInt32(in.real64); }},
    {VK_VAL_REAL64, VK_VAL_INT64, [](const Scalar &in, Scalar *out) { out->int64 = RealToInt64(in.real64); }},
    {VK_VAL_REAL64, VK_VAL_BOOLEAN,
     [](const Scalar &in, Scalar *out) { out->boolean = std::fabs(in.real64) > kSmallestNormal; }},
    {VK_VAL_BOOLEAN, VK_VAL_INT32, [](const Scalar &in, Scalar *out) { out->int32 = static_cast<ViUInt16>(in.boolean); }},
    {VK_VAL_BOOLEAN, VK_VAL_INT64, [](const Scalar &in, Scalar *out) { out->int64 = static_cast<ViUInt16>(in.boolean); }},
    {VK_VAL_BOOLEAN, VK_VAL_REAL64,
     [](const Scalar &in, Scalar *out) { out->real64 = static_cast<ViUInt16>(in.boolean); }},
    {VK_VAL_STRING, VK_VAL_RAWSTRING, [](const Scalar &in, Scalar *out) { out->text = in.text; }},
    {VK_VAL_RAWSTRING, VK_VAL_STRING, [](const Scalar &in, Scalar *out) { out->text = in.text; }},
};

ViStatus CastScalar(ViSession vi, ViUInt32 from, const Scalar &in, ViUInt32 to, Scalar *out) {
  // The size test keeps equal but valueless types out: an event cast to an event finds no rule
  // either and ends in the error below.
  if (from == to && (IsText(from) || ScalarSize(from))) {
    *out = in;
    return VI_SUCCESS;
  }
  for (const CastRule &rule : kCastRules) {
    if (rule.from == from && rule.to == to) {
      rule.cast(in, out);
      return VI_SUCCESS;
    }
  }
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_TYPE, 0, "Cannot data type cast '%s' -> '%s'",
                                VkCore_GetAttributeTypeName(from), VkCore_GetAttributeTypeName(to));
}

// ---------------------------------------------------------------------------
// Coercion and range
// ---------------------------------------------------------------------------
double AsReal(ViUInt32 type, const Scalar &s) {
  // Booleans and texts would be misread as reals here; CoerceScalar, the caller, rejects them
  // beforehand.
  if (type == VK_VAL_INT32) return s.int32;
  if (type == VK_VAL_INT64) return static_cast<double>(s.int64);
  return s.real64;
}

// Bounds and coerced values are truncated toward zero; beyond the integer
// range they saturate instead of overflowing.
ViInt32 TruncInt32(double d) {
  // Unlike RealToInt32 this does not round: 2.9 gives 2 here and 3 there. NaN is singled out
  // because it would pass both bound tests and reach the cast.
  if (std::isnan(d)) return kInt32Min;
  return d >= 2147483647.0 ? kInt32Max : d <= -2147483648.0 ? kInt32Min : static_cast<ViInt32>(d);
}
ViInt64 TruncInt64(double d) {
  if (std::isnan(d)) return kInt64Min;
  return d >= kTwoTo63 ? kInt64Max : d <= -kTwoTo63 ? kInt64Min : static_cast<ViInt64>(d);
}

void StoreReal(ViUInt32 type, double d, Scalar *s) {
  if (type == VK_VAL_INT32) {
    s->int32 = TruncInt32(d);
  } else if (type == VK_VAL_INT64) {
    s->int64 = TruncInt64(d);
  } else {
    s->real64 = d;
  }
}

// Replaces the value with an entry of the attribute's table. With entries 1, 2 and 5, the value
// 3.6 becomes 5 (distance 1.4 against 1.6), and 10 becomes 5. The table may be in any order, since
// smallest and largest are gathered in the same pass.
ViStatus CoerceScalar(ViSession vi, const VkCoreAttribute *attr, Scalar *value) {
  const VkCoreCoercedTable *table = attr->coerced;
  if (!table) return VI_SUCCESS;
  // The type is tested before the table's contents, so a table on a text or boolean attribute is
  // an error even when it is empty.
  if (attr->type != VK_VAL_INT32 && attr->type != VK_VAL_INT64 && attr->type != VK_VAL_REAL64) {
    return VkCore_ReportInvalidType(vi, attr->type,
                                    "VkCore_CoerceAttrValue: Coerced Range Table data types can only be VK_VAL_INT32, "
                                    "VK_VAL_INT64, VK_VAL_REAL64");
  }
  // An empty table imposes nothing: the value goes on unchanged.
  if (table->count <= 0 || !table->values) return VI_SUCCESS;
  const double given = AsReal(attr->type, *value);
  double smallest = table->values[0], largest = table->values[0], nearest = table->values[0];
  double nearestDistance = std::fabs(given - nearest);
  for (ViInt32 i = 1; i < table->count; ++i) {
    const double v = table->values[i];
    if (v < smallest) smallest = v;
    if (v > largest) largest = v;
    const double distance = std::fabs(given - v);
    // The strict comparison leaves a tie with the earlier entry: with 1, 2 and 5 in that order,
    // 3.5 becomes 2.
    if (distance < nearestDistance) nearest = v, nearestDistance = distance;
  }
  // The two outer tests matter for infinities: there the distance to each finite entry is
  // infinite, so nearest would remain the first entry.
  const double result = given < smallest ? smallest : given > largest ? largest : nearest;
  StoreReal(attr->type, result, value);
  return VI_SUCCESS;
}

// Accepts or refuses the value without changing it. A range table for one of the three numeric
// types decides alone; the discrete table is consulted when no such range applies, and an
// attribute with neither accepts what it is given.
ViStatus CheckRange(ViSession vi, const VkCoreAttribute *attr, const Scalar &value) {
  const VkCoreRangeTable *range = attr->range;
  const ViUInt32 type = attr->type;
  if (range && type == VK_VAL_INT32) {
    // The real bounds are cut toward zero before the comparison, so a table of -0.5 to 10.9 admits
    // 0 to 10, and the message shows those integers.
    const ViInt32 lo = TruncInt32(range->min), hi = TruncInt32(range->max);
    if (value.int32 >= lo && value.int32 <= hi) return VI_SUCCESS;
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0, "Entered value %ld is out of allowed range %ld..%ld",
                                  static_cast<long>(value.int32), static_cast<long>(lo), static_cast<long>(hi));
  }
  if (range && type == VK_VAL_INT64) {
    const ViInt64 lo = TruncInt64(range->min), hi = TruncInt64(range->max);
    if (value.int64 >= lo && value.int64 <= hi) return VI_SUCCESS;
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0,
                                  "Entered value %lld is out of allowed range %lld..%lld",
                                  static_cast<long long>(value.int64), static_cast<long long>(lo),
                                  static_cast<long long>(hi));
  }
  if (range && type == VK_VAL_REAL64) {
    // Stated as "not outside", so a NaN, for which both comparisons are false, is accepted.
    if (!(value.real64 < range->min || value.real64 > range->max)) return VI_SUCCESS;
    char v[vknum::kReal64TextSize], lo[vknum::kReal64TextSize], hi[vknum::kReal64TextSize];
    vknum::FormatG12(v, value.real64);
    vknum::FormatG12(lo, range->min);
    vknum::FormatG12(hi, range->max);
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0, "Entered value %s is out of allowed range %s..%s", v,
                                  lo, hi);
  }
  // Called for its status alone, with null in place of a result pointer; that status is the
  // verdict. A 64-bit integer does not get this test.
  if (attr->discrete && (type == VK_VAL_INT32 || type == VK_VAL_REAL64)) {
    const ViInt32 integer = type == VK_VAL_INT32 ? value.int32 : TruncInt32(value.real64 + 0.5);
    return VkCore_DiscreteValueToMnemonic(vi, attr->discrete, integer, nullptr);
  }
  return VI_SUCCESS;
}

// ---------------------------------------------------------------------------
// The sequences
// ---------------------------------------------------------------------------
bool IsIoStatusToExplain(ViStatus status) {
  // After one of these two errors SetSteps and GetSteps go on to StatusCheck instead of returning
  // at once, which lets the status check replace the status with its own.
  return status == VK_ERROR_INSTRUMENT_STATUS || status == VI_ERROR_TMO;
}

// A snapshot for one operation. A set that changes one of these very attributes, such as range
// checking, still runs to its end under the old setting.
struct Settings {
  bool simulating;
  bool statusChecking;
  bool rangeChecking;
};

// The session's three settings, read once per operation from the records the
// session keeps by reference (as VkCore_Simulating and its siblings read them,
// without a session look-up each): a record not looked up yet counts as on.
bool SettingOn(const VkCoreAttribute *attr) { return !attr || !attr->value || *static_cast<const ViBoolean *>(attr->value); }

Settings ReadSettings(const VkCoreSession *session) {
  return {SettingOn(session->simulateAttr), SettingOn(session->queryInstrStatusAttr),
          SettingOn(session->rangeCheckAttr)};
}

// In simulation the check reads a clean status byte without I/O and returns
// the status it was given, which is 0 there (no I/O, no warnings): skipped.
ViStatus StatusCheck(ViSession vi, const VkCoreAttribute *attr, const Settings &settings, bool direct,
                     ViStatus status) {
  // Indirect calls skip the check, as do attributes flagged against it, among them the inherent
  // records.
  if (!settings.statusChecking || !direct || (attr->flags & VK_ATTR_FLAG_NO_STATUS_CHECK)) return status;
  if (settings.simulating && status == VI_SUCCESS) return status;
  // For attributes with the OPC flag a different check follows, one made for use after operation
  // complete.
  if (attr->flags & VK_ATTR_FLAG_OPC) return VkCoreInt_CheckStatusAfterOpc(vi, status);
  return VkCoreInt_CheckStatus(vi, status);
}

// Last step of both sequences: read back the recorded error, name the type
// mismatch, decorate with the attribute.
ViStatus Finish(ViSession vi, const VkCoreAttribute *attr, ViStatus status, const char *mismatch, ViUInt32 type) {
  // Warnings go through the steps below too; a plain success is the one status that leaves the
  // recorded error untouched.
  if (status == VI_SUCCESS) return VI_SUCCESS;
  ViStatus primary = 0, secondary = 0;
  ViChar elaboration[VK_ELAB_SIZE];
  elaboration[0] = '\0';
  // The recorded error has to be fetched before VkCore_DecorateAttrError records the new text.
  VkCore_GetErrorInfo(vi, &primary, &secondary, elaboration);
  // The steps record a type mismatch with an empty text; the wording is filled in here, where both
  // types are known. It also replaces the text that CastScalar recorded. Without an attribute
  // there is no second type to name.
  if (status == VK_ERROR_INVALID_TYPE && attr) {
    std::snprintf(elaboration, sizeof elaboration, mismatch, VkCore_GetAttributeTypeName(type),
                  VkCore_GetAttributeTypeName(attr->type));
  }
  VkCore_DecorateAttrError(vi, attr, primary, secondary, elaboration);
  return status;
}

// Asks about the model and the options only when the session wants it and the attribute names at
// least one of them. The outcome is the returned status; the supported flag merely satisfies the
// calls and is not read.
ViStatus CheckModelAndOptions(ViSession vi, const VkCoreSession *session, const VkCoreAttribute *attr) {
  if (!session->optionChecking) return VI_SUCCESS;
  const bool models = attr->models && *attr->models, options = attr->options && *attr->options;
  if (!models && !options) return VI_SUCCESS;
  ViBoolean supported = VI_TRUE;
  ViStatus status = VkCoreInt_CheckInstrumentModel(vi, attr->models, VI_TRUE, &supported);
  if (status < 0) return status;
  return VkCoreInt_CheckInstrumentOptions(vi, attr->options, VI_TRUE, &supported);
}

// The order matters. Coercion comes before the range check, so the range applies to the value
// really sent. The record is updated last, so after a refused value, a failed write or a warning
// it still holds the previous value.
ViStatus SetSteps(ViSession vi, const VkCoreSession *session, const char *repCap, VkCoreAttribute *attr, bool direct,
                  ViUInt32 type, const void *value, const Settings &settings) {
  // Applies to direct calls alone, so an indirect call can write an attribute that users may only
  // read. The empty text suffices, as Finish puts the attribute's name in front.
  if (direct && attr->access == VK_ATTR_READ_ONLY) return VkCoreInt_RecordErrorF(vi, VK_ERROR_ATTR_NOT_WRITABLE, 0, "%s", "");
  Scalar v = Load(type, value);
  if (type != attr->type && attr->type != VK_VAL_EVENT) {
    // In this strict mode a differing type is refused even where a cast exists, such as a 32-bit
    // integer for a real attribute.
    if (session->reportAttrDataTypeMismatch) return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_TYPE, 0, "%s", "");
    Scalar cast{};
    const ViStatus status = CastScalar(vi, type, v, attr->type, &cast);
    if (status < 0) return status;
    v = cast;
  }
  // An event takes any value type and ignores the value.
  const ViUInt32 valueType = attr->type == VK_VAL_EVENT ? type : attr->type;
  ViStatus status = direct ? CheckModelAndOptions(vi, session, attr) : VI_SUCCESS;
  if (status < 0) return status;
  if ((status = CoerceScalar(vi, attr, &v)) < 0) return status;
  if (settings.rangeChecking && (status = CheckRange(vi, attr, v)) < 0) return status;
  // An attribute's own callback is left out in simulation and counts as successful. The general
  // one is called either way and is told whether the session simulates.
  if (attr->writeCallback) {
    status = settings.simulating ? VI_SUCCESS : attr->writeCallback(vi, repCap, attr, const_cast<void *>(Ref(valueType, v)));
  } else {
    status = VkCoreInt_WriteCallback(vi, repCap, attr, nullptr, Ref(valueType, v), settings.simulating);
  }
  if (status < 0 && !IsIoStatusToExplain(status)) return status;
  status = StatusCheck(vi, attr, settings, direct, status);
  if (status < 0) return status;
  // For OPC attributes the event status register is read after a clean write, except in query
  // mode. A result other than success returns here and keeps the value from being stored.
  if (status == VI_SUCCESS && (attr->flags & VK_ATTR_FLAG_OPC) && session->opcWaitMode != VK_OPC_QUERY) {
    status = VkCoreInt_ReadEsr(vi);
    if (status != VI_SUCCESS) return status;
  }
  if (status == VI_SUCCESS) status = VkCore_SetAttributeP2Value(vi, attr, Ref(attr->type, v));
  return status;
}

// Gives the stored value to the caller in the requested type. The two text types count as equal
// and are copied within bufferSize; other differing types are cast first. A null value pointer
// succeeds without a copy, provided that the cast exists.
ViStatus HandOut(ViSession vi, const VkCoreAttribute *attr, ViUInt32 type, ViInt32 bufferSize, void *value) {
  if (type == attr->type || (IsText(type) && IsText(attr->type))) {
    return VkCore_CopyAttributeValue(attr, value, bufferSize);
  }
  Scalar stored = Load(attr->type, attr->value);
  Scalar out{};
  const ViStatus status = CastScalar(vi, attr->type, stored, type, &out);
  // A text type cannot get here with success, since no rule turns a number into a text, so the
  // copied width is that of a scalar.
  if (status >= 0 && value) std::memcpy(value, &out, ScalarSize(type));
  return status;
}

// The read callback does not return the value itself; HandOut takes it from the record afterwards.
// In simulation an attribute's own callback is skipped, so the caller receives what was stored
// last.
ViStatus GetSteps(ViSession vi, const VkCoreSession *session, const char *repCap, VkCoreAttribute *attr, bool direct,
                  ViUInt32 type, ViInt32 bufferSize, void *value, const Settings &settings) {
  if (direct && attr->access == VK_ATTR_WRITE_ONLY) return VkCoreInt_RecordErrorF(vi, VK_ERROR_ATTR_NOT_READABLE, 0, "%s", "");
  // Stricter than the set: events are not exempt, and plain against raw text counts as a mismatch
  // too. Testing it here refuses the call before the read callback runs.
  if (type != attr->type && session->reportAttrDataTypeMismatch) {
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_TYPE, 0, "%s", "");
  }
  ViStatus status = direct ? CheckModelAndOptions(vi, session, attr) : VI_SUCCESS;
  if (status < 0) return status;
  if (attr->readCallback) {
    status = settings.simulating ? VI_SUCCESS : attr->readCallback(vi, repCap, attr);
  } else {
    status = VkCoreInt_ReadCallback(vi, repCap, attr, nullptr, settings.simulating);
  }
  if (status < 0 && !IsIoStatusToExplain(status)) return status;
  status = StatusCheck(vi, attr, settings, direct, status);
  // A warning ends the get as well, so the caller's buffer is filled only after a plain success.
  if (status != VI_SUCCESS) return status;
  if ((attr->flags & VK_ATTR_FLAG_OPC) && session->hardwareMessageEnd) {
    status = VkCoreInt_ReadEsr(vi);
    if (status != VI_SUCCESS) return status;
  }
  return HandOut(vi, attr, type, bufferSize, value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set and Get
// ---------------------------------------------------------------------------
ViStatus VkCoreInt_SetAttribute(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 optionFlags, ViUInt32 type,
                                const void *value) {
  VkCoreSession *session = nullptr;
  // Returned without Finish, because an error text is recorded in a session and there is none.
  if (VkCore_GetSession(vi, &session) < 0 || !session) return VK_ERROR_INVALID_SESSION;
  // Read before the look-up and the steps, so the whole operation works with one set of values.
  const Settings settings = ReadSettings(session);
  VkCoreAttribute *attr = nullptr;
  ViStatus status = VkCore_FindAttribute(vi, id, &attr);
  if (status >= 0 && attr) {
    status = SetSteps(vi, session, repCap, attr, (optionFlags & VK_DIRECT_CALL) != 0, type, value, settings);
  } else {
    // A failed look-up may have left something in attr; clearing it makes Finish write "<NULL>" in
    // place of an attribute name.
    attr = nullptr;
  }
  return Finish(vi, attr, status, "SetAttribute: The entered data value type '%s' does not match the attribute data type '%s'",
                type);
}

// Mirrors VkCoreInt_SetAttribute, with GetSteps in the middle. bufferSize is the size of the
// caller's text buffer and has no effect on scalars.
ViStatus GetAttribute(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 optionFlags, ViUInt32 type,
                      ViInt32 bufferSize, void *value) {
  VkCoreSession *session = nullptr;
  if (VkCore_GetSession(vi, &session) < 0 || !session) return VK_ERROR_INVALID_SESSION;
  const Settings settings = ReadSettings(session);
  VkCoreAttribute *attr = nullptr;
  ViStatus status = VkCore_FindAttribute(vi, id, &attr);
  if (status >= 0 && attr) {
    status = GetSteps(vi, session, repCap, attr, (optionFlags & VK_DIRECT_CALL) != 0, type, bufferSize, value, settings);
  } else {
    attr = nullptr;
  }
  return Finish(vi, attr, status, "GetAttribute: The return data value type '%s' does not match the attribute data type '%s'",
                type);
}

// ---------------------------------------------------------------------------
// Typed entry points
// ---------------------------------------------------------------------------
ViStatus VkCore_SetAttributeViBoolean(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViBoolean v) {
  return VkCoreInt_SetAttribute(vi, repCap, id, flags, VK_VAL_BOOLEAN, &v);
}
ViStatus VkCore_SetAttributeViInt32(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 v) {
  return VkCoreInt_SetAttribute(vi, repCap, id, flags, VK_VAL_INT32, &v);
}
ViStatus VkCore_SetAttributeViReal64(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViReal64 v) {
  return VkCoreInt_SetAttribute(vi, repCap, id, flags, VK_VAL_REAL64, &v);
}
ViStatus VkCore_SetAttributeViString(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, const char *v) {
  // The pointer is passed as it is, without an address operator, because the reference of a text
  // is the text itself.
  return VkCoreInt_SetAttribute(vi, repCap, id, flags, VK_VAL_STRING, v);
}
// Picks the text type that the attribute has, so a raw string attribute is not refused when the
// session reports type mismatches. For a non-text attribute the plain type is passed and the set
// fails at the cast. A failed look-up returns its status undecorated.
ViStatus VkCore_SetAttributeText(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, const char *v) {
  VkCoreAttribute *attr = nullptr;
  const ViStatus status = VkCore_FindAttribute(vi, id, &attr);
  if (status < 0 || !attr) return status;
  return VkCoreInt_SetAttribute(vi, repCap, id, flags, attr->type == VK_VAL_RAWSTRING ? VK_VAL_RAWSTRING : VK_VAL_STRING,
                                v);
}
ViStatus VkCore_GetAttributeViBoolean(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViBoolean *v) {
  // The sizes 2, 4 and 8 in the scalar getters give the width of the type; the copy of a scalar
  // goes by its type and does not read them.
  return GetAttribute(vi, repCap, id, flags, VK_VAL_BOOLEAN, 2, v);
}
ViStatus VkCore_GetAttributeViInt32(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 *v) {
  return GetAttribute(vi, repCap, id, flags, VK_VAL_INT32, 4, v);
}
ViStatus VkCore_GetAttributeViReal64(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViReal64 *v) {
  return GetAttribute(vi, repCap, id, flags, VK_VAL_REAL64, 8, v);
}
ViStatus VkCore_GetAttributeViString(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 bufferSize,
                                     ViChar *v) {
  return GetAttribute(vi, repCap, id, flags, VK_VAL_STRING, bufferSize, v);
}
// Chooses between plain and raw text as VkCore_SetAttributeText does, at the price of a second
// look-up in GetAttribute. The raw type matters in the strict mode, where GetSteps compares the
// types exactly.
ViStatus VkCore_GetAttributeText(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 bufferSize,
                                 ViChar *v) {
  VkCoreAttribute *attr = nullptr;
  const ViStatus status = VkCore_FindAttribute(vi, id, &attr);
  if (status < 0 || !attr) return status;
  return GetAttribute(vi, repCap, id, flags, attr->type == VK_VAL_RAWSTRING ? VK_VAL_RAWSTRING : VK_VAL_STRING,
                      bufferSize, v);
}

// ---------------------------------------------------------------------------
// The single steps, also used on their own
// ---------------------------------------------------------------------------
ViStatus VkCore_CastValue(ViSession vi, ViUInt32 fromType, const void *value, ViUInt32 toType, void *out) {
  // The result is built in a local, so out may be the same address as value. With a null out the
  // call just tells whether the cast is possible.
  Scalar result{};
  const ViStatus status = CastScalar(vi, fromType, Load(fromType, value), toType, &result);
  if (status < 0 || !out) return status;
  // For a text, out receives the pointer and not the characters; it points to the caller's
  // original string, which must outlive its use.
  if (IsText(toType)) {
    *static_cast<const char **>(out) = result.text;
  } else {
    std::memcpy(out, &result, ScalarSize(toType));
  }
  return status;
}

// Coerces in place, reading and writing value in the attribute's own type. A null value is treated
// as 0 and its result is dropped.
ViStatus VkCore_CoerceAttrValue(ViSession vi, const VkCoreAttribute *attr, void *value) {
  if (!attr || !attr->coerced) return VI_SUCCESS;
  Scalar v = Load(attr->type, value);
  const ViStatus status = CoerceScalar(vi, attr, &v);
  if (status >= 0 && value) std::memcpy(value, &v, ScalarSize(attr->type));
  return status;
}

// Checks regardless of the session's range-check setting, which SetSteps tests before it calls
// CheckRange. The value must already have the attribute's type; a null attribute passes.
ViStatus VkCore_CheckAttrRange(ViSession vi, const VkCoreAttribute *attr, const void *value) {
  if (!attr) return VI_SUCCESS;
  return CheckRange(vi, attr, Load(attr->type, value));
}

ViStatus VkCore_CheckAttrModelAndOptions(ViSession vi, const VkCoreAttribute *attr) {
  VkCoreSession *session = nullptr;
  // A missing attribute or session counts as nothing to check and gives success, unlike the set
  // and get sequences, which report an invalid session.
  if (!attr || VkCore_GetSession(vi, &session) < 0 || !session) return VI_SUCCESS;
  return CheckModelAndOptions(vi, session, attr);
}

// Records the error again under the given codes, with the attribute in front of the text. An
// attribute named Simulate without a command gives "Attribute 'Simulate' - " followed by the
// elaboration; one with a command has it quoted before the dash.
void VkCore_DecorateAttrError(ViSession vi, const VkCoreAttribute *attr, ViStatus primary, ViStatus secondary,
                              const char *elaboration) {
  char text[VK_ELAB_SIZE];
  int length;
  if (attr) {
    char commandPart[255] = "";
    if (attr->command && *attr->command) std::snprintf(commandPart, sizeof commandPart, ", SCPI cmd '%s'", attr->command);
    length = std::snprintf(text, sizeof text, "Attribute '%s'%s", attr->name ? attr->name : "", commandPart);
  } else {
    length = std::snprintf(text, sizeof text, "<NULL>");
  }
  // snprintf returns the length the full text would have had. If that reaches the buffer size the
  // text was cut, and text + length would point past the end, so the elaboration is left out.
  if (length >= 0 && static_cast<size_t>(length) < sizeof text) {
    std::snprintf(text + length, sizeof text - static_cast<size_t>(length), " - %s", elaboration ? elaboration : "");
  }
  VkCoreInt_RecordError(vi, primary, secondary, text);
}
