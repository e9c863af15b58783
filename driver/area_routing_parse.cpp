// The routing area's query-and-parse exports (shape G): generator signal
// routing, analyzer scenario and generator reliability. Each parser takes one
// response apart field by field; no field is read beyond the response, and no
// caller buffer is written beyond its size.
#include "driver/area_routing.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"
#include "quenrix.h"

namespace {

// Names reported without a size parameter (master, controller) are cut to
// the size of the instrument's longest response line.
constexpr ViInt32 kNameBufferSize = QX_COMMAND_SIZE;

void Store(ViInt32 *output, ViInt32 value) {
  if (output) *output = value;
}

// Copies the quoted name of a field; an unquoted field or an empty name
// leaves the caller's buffer as it was.
void CopyQuotedName(std::string_view field, ViChar *buffer) {
  const std::string_view name = QxQuotedName(field);
  if (!name.empty()) QxCopyOut(buffer, kNameBufferSize, name);
}

// Outputs of the two routing queries: scenario, controlling application's
// name, connector, converter.
struct RoutingOutputs {
  ViInt32 *scenario;
  ViChar *name;
  ViInt32 *connector;
  ViInt32 *converter;
};

// ---------------------------------------------------------------------------
// Generator signal routing
// ---------------------------------------------------------------------------
// Routing-field lookup: "NAV" is -1; otherwise the index of the exactly equal
// entry. No match leaves the output untouched and fails.
bool LookupRoutingField(const QxMnemonics &table, std::string_view field, ViInt32 *output) {
  const bool notAvailable = field == "NAV";
  const ViInt32 index = notAvailable ? -1 : QxFindMnemonic(table, field);
  if (index < 0 && !notAvailable) return false;
  Store(output, index);
  return true;
}

// The status check runs once the scenario is known, before the other fields.
ViStatus ParseSignalRouting(ViSession vi, const char *function, const char *response, void *outputs) {
  const RoutingOutputs &out = *static_cast<const RoutingOutputs *>(outputs);
  const std::string_view line = QxFirstLine(response);
  QxFields fields(line);
  std::string_view field;
  if (!fields.Next(&field) || !LookupRoutingField(kQxScenarios, field, out.scenario))
    return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  const ViStatus status = VkCore_CheckStatus(vi);
  if (status < 0) return status;
  if (!fields.Next(&field)) return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  CopyQuotedName(field, out.name);
  if (!fields.Next(&field) || !LookupRoutingField(kQxTxConnectors, field, out.connector))
    return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  if (!fields.Next(&field) || !LookupRoutingField(kQxTxConverters, field, out.converter))
    return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  return VI_SUCCESS;
}

constexpr QxParseRow kQueryGeneratorSignalRouting = {.query = {.function = "quenrix_QueryGeneratorSignalRouting",
                                                               .format = "ROUT:MOLV:GEN%ld?",
                                                               .args = {qxarg::NotNull(4, "master")}},
                                                     .read = QxReadKind::UnknownLength,
                                                     .parse = ParseSignalRouting};

// ---------------------------------------------------------------------------
// Analyzer scenario
// ---------------------------------------------------------------------------
// Exact lookups only ("NAV" is not special here); -1 is stored for a field
// that is present but unknown.
bool LookupScenarioField(const QxMnemonics &table, std::string_view field, ViInt32 *output) {
  const ViInt32 index = QxFindMnemonic(table, field);
  Store(output, index);
  return index >= 0;
}

ViStatus ParseAnalyzerScenario(ViSession vi, const char *function, const char *response, void *outputs) {
  const RoutingOutputs &out = *static_cast<const RoutingOutputs *>(outputs);
  const std::string_view line = QxFirstLine(response);
  QxFields fields(line);
  std::string_view field;
  if (!fields.Next(&field) || !LookupScenarioField(kQxScenarios, field, out.scenario))
    return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  CopyQuotedName(field, out.name);
  if (!fields.Next(&field) || !LookupScenarioField(kQxScenarioRxConnectors, field, out.connector))
    return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  if (!fields.Next(&field) || !LookupScenarioField(kQxRxConverters, field, out.converter))
    return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  return VkCore_CheckStatus(vi);
}

constexpr QxParseRow kQueryAnalyzerScenario = {
    .query = {.function = "quenrix_QueryAnalyzerScenario", .format = "ROUT:MOLV:MEAS%ld?"},
    .read = QxReadKind::Buffer,
    .parse = ParseAnalyzerScenario};

// ---------------------------------------------------------------------------
// Reliability
// ---------------------------------------------------------------------------
// A quoted field without its first and last character.
std::string_view Unquoted(std::string_view field) {
  return field.size() < 2 ? std::string_view() : field.substr(1, field.size() - 2);
}

// reliability indicator, message, additional information; outputs written
// before a missing field keep their new values.
}  // namespace

ViStatus QxParseReliability(ViSession vi, const char *function, const char *response, void *outputs) {
  const QxReliabilityOutputs &out = *static_cast<const QxReliabilityOutputs *>(outputs);
  const std::string_view line = QxFirstLine(response);
  QxFields fields(line);
  std::string_view field;
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  char number[64];
  QxCopyOut(number, sizeof number, field);
  Store(out.reliability, VkCore_ParseInt32(number));
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  QxCopyOut(out.message, out.messageBufferSize, Unquoted(field));
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  QxCopyOut(out.additionalInfo, out.messageBufferSize, Unquoted(field));
  return VkCore_CheckStatus(vi);
}

namespace {

constexpr QxParseRow kQueryGeneratorReliability = {
    .query = {.function = "quenrix_QueryGeneratorReliability",
              .format = "SOUR:MOLV:GEN%ld:REL:ALL?",
              .args = {qxarg::NotNull(4, "Reliability"), qxarg::NotNull(5, "Reliability Message"),
                       qxarg::NotNull(6, "Additional Info")}},
    .read = QxReadKind::UnknownLength,
    .parse = QxParseReliability};

}  // namespace

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorSignalRouting(ViSession instrumentHandle, ViInt32 instance, ViInt32 *scenario, ViChar master[],
                                    ViInt32 *txConnector, ViInt32 *rfConverter) {
  RoutingOutputs outputs = {scenario, master, txConnector, rfConverter};
  return QxParse<kQueryGeneratorSignalRouting>(instrumentHandle, instance, &outputs, master);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryAnalyzerScenario(ViSession instrumentHandle, ViInt32 instance, ViInt32 *scenario, ViChar controller[],
                              ViInt32 *rxConnector, ViInt32 *rfConverter) {
  RoutingOutputs outputs = {scenario, controller, rxConnector, rfConverter};
  return QxParse<kQueryAnalyzerScenario>(instrumentHandle, instance, &outputs);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorReliability(ViSession instrumentHandle, ViInt32 instance, ViInt32 messageBufferSize,
                                  ViInt32 *reliability, ViChar reliabilityMessage[], ViChar additionalInfo[]) {
  return QxQueryReliability<kQueryGeneratorReliability>(instrumentHandle, instance, messageBufferSize, reliability,
                                                        reliabilityMessage, additionalInfo);
}
