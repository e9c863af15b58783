// Calls of the shape templates that must not compile: each QX_CASE above 0
// hands a row a value of the wrong kind or the wrong number of values. Case 0
// is the same calls done right, so that a failure of the others is theirs.
#include "driver/shapes.h"

namespace {

constexpr QxSetRow kSet = {.function = "f", .values = {{1150052, 3, "Power"}, {1150053, 4, "Margin"}}};
constexpr QxGetRow kGet = {.function = "f", .values = {{1150058, 3, "Master"}}};
constexpr QxCommandRow kCommand = {
    .function = "f", .format = "X%ld %s,%ld", .args = {qxarg::Real(3, "Value"), qxarg::Int(4, "Index")}};
constexpr QxArrayRow kArray = {
    .prefix = {.function = "f", .format = "X%ld "}, .kind = QxArrayKind::Real64, .position = 3, .displayName = "A"};
constexpr QxQueryRow kQuery = {.query = {.function = "f", .format = "X%ld?"}, .reply = QxReplyKind::Real};

}  // namespace

ViStatus Calls(ViSession vi, ViInt32 instance, ViReal64 real, ViInt32 integer, ViChar *text, const ViReal64 *reals,
               const ViInt32 *ints, ViReal64 *realOut, ViInt32 *intOut) {
  ViStatus status = VI_SUCCESS;
#if QX_CASE == 0
  status = QxSet<kSet>(vi, instance, real, real);
  status = QxGet<kGet>(vi, instance, QxTextOut{16, text});
  status = QxCommand<kCommand>(vi, instance, real, integer);
  status = QxArrayCommand<kArray>(vi, instance, 2, reals);
  status = QxQuery<kQuery>(vi, instance, realOut);
  (void)ints;
  (void)intOut;
#elif QX_CASE == 1  // an integer where the attribute is a real
  status = QxSet<kSet>(vi, instance, integer, real);
#elif QX_CASE == 2  // a value missing
  status = QxSet<kSet>(vi, instance, real);
#elif QX_CASE == 3  // a value too many
  status = QxCommand<kCommand>(vi, instance, real, integer, integer);
#elif QX_CASE == 4  // the arguments in the wrong order
  status = QxCommand<kCommand>(vi, instance, integer, real);
#elif QX_CASE == 5  // an array of the wrong element type
  status = QxArrayCommand<kArray>(vi, instance, 2, ints);
#elif QX_CASE == 6  // an output of the wrong type
  status = QxQuery<kQuery>(vi, instance, intOut);
#elif QX_CASE == 7  // a text output where the attribute is a text, given as a plain pointer
  status = QxGet<kGet>(vi, instance, text);
#endif
  return status;
}
