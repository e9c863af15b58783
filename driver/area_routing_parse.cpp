// The routing area's query-and-parse exports: generator signal routing,
// analyzer scenario and generator reliability. Each reads one response and
// takes it apart field by field; no field is read beyond the response, and
// no caller buffer beyond its size.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/area_routing.h"
#include "driver/area_routing_tables.h"
#include "driver/shapes.h"
#include "quenrix.h"

namespace {

// Names reported without a size parameter (master, controller) are cut to
// the size of the instrument's longest response line.
constexpr ViInt32 kNameBufferSize = QX_COMMAND_SIZE;

constexpr QxCommandRow kQueryGeneratorSignalRouting = {
    .function = "quenrix_QueryGeneratorSignalRouting",
    .format = "ROUT:MOLV:GEN%ld?",
    .args = {{.kind = QxArgKind::CheckOnly, .position = 4, .displayName = "master", .check = QxCheck::NotNull}}};
constexpr QxCommandRow kQueryAnalyzerScenario = {.function = "quenrix_QueryAnalyzerScenario",
                                                 .format = "ROUT:MOLV:MEAS%ld?"};
constexpr QxCommandRow kQueryGeneratorReliability = {
    .function = "quenrix_QueryGeneratorReliability",
    .format = "SOUR:MOLV:GEN%ld:REL:ALL?",
    .args = {{.kind = QxArgKind::CheckOnly, .position = 4, .displayName = "Reliability", .check = QxCheck::NotNull},
             {.kind = QxArgKind::CheckOnly,
              .position = 5,
              .displayName = "Reliability Message",
              .check = QxCheck::NotNull},
             {.kind = QxArgKind::CheckOnly, .position = 6, .displayName = "Additional Info", .check = QxCheck::NotNull}}};
static_assert(QxRowValid(kQueryGeneratorSignalRouting) && QxRowValid(kQueryAnalyzerScenario) &&
              QxRowValid(kQueryGeneratorReliability));

void Store(ViInt32 *output, ViInt32 value) {
  if (output) *output = value;
}

// Routing-field lookup: "NAV" is -1; otherwise the index of the exactly equal
// entry. No match leaves the output untouched and fails.
bool LookupRoutingField(const QxMnemonics &table, std::string_view field, ViInt32 *output) {
  const ViInt32 index = field == "NAV" ? -1 : QxFindMnemonic(table, field);
  if (index < 0 && field != "NAV") return false;
  Store(output, index);
  return true;
}

// Copies the quoted name of a field; an unquoted field or an empty name
// leaves the caller's buffer as it was.
void CopyQuotedName(std::string_view field, ViChar *buffer) {
  const std::string_view name = QxQuotedName(field);
  if (!name.empty()) QxCopyOut(buffer, kNameBufferSize, name);
}

// scenario, master, TX connector, TX converter
ViStatus ParseSignalRouting(ViSession vi, const char *response, ViInt32 *scenario, ViChar *master,
                            ViInt32 *txConnector, ViInt32 *rfConverter) {
  const char *function = kQueryGeneratorSignalRouting.function;
  const std::string_view line = QxFirstLine(response);
  QxFields fields(line);
  std::string_view field;
  if (!fields.Next(&field) || !LookupRoutingField(kQxScenarios, field, scenario))
    return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  const ViStatus status = VkCore_CheckStatus(vi);
  if (status < 0) return status;
  if (!fields.Next(&field)) return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  CopyQuotedName(field, master);
  if (!fields.Next(&field) || !LookupRoutingField(kQxTxConnectors, field, txConnector))
    return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  if (!fields.Next(&field) || !LookupRoutingField(kQxTxConverters, field, rfConverter))
    return QxReportResponse(vi, VK_ERROR_UNEXPECTED_RESPONSE, function, line);
  return VI_SUCCESS;
}

ViStatus QueryGeneratorSignalRouting(ViSession vi, ViInt32 instance, ViInt32 *scenario, ViChar *master,
                                     ViInt32 *txConnector, ViInt32 *rfConverter) noexcept {
  ViChar command[QX_COMMAND_SIZE];
  char *response = nullptr;
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = QxCheckCommand(vi, instance, kQueryGeneratorSignalRouting, {QxPointer(master)});
  if (status == VI_SUCCESS) status = QxFormatCommand(vi, instance, kQueryGeneratorSignalRouting, {}, command);
  if (status == VI_SUCCESS) status = VkCore_Write(vi, command);
  if (status >= 0) status = VkCore_ReadViString(vi, &response);
  if (status >= 0) status = ParseSignalRouting(vi, response, scenario, master, txConnector, rfConverter);
  std::free(response);
  return status;
}

// The analyzer's variant: exact lookups only, -1 stored for a field that is
// present but unknown, and the driver's incorrect-response status.
bool LookupScenarioField(const QxMnemonics &table, std::string_view field, ViInt32 *output) {
  const ViInt32 index = QxFindMnemonic(table, field);
  Store(output, index);
  return index >= 0;
}

ViStatus ParseAnalyzerScenario(ViSession vi, std::string_view line, ViInt32 *scenario, ViChar *controller,
                               ViInt32 *rxConnector, ViInt32 *rfConverter) {
  const char *function = kQueryAnalyzerScenario.function;
  QxFields fields(line);
  std::string_view field;
  if (!fields.Next(&field) || !LookupScenarioField(kQxScenarios, field, scenario))
    return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  CopyQuotedName(field, controller);
  if (!fields.Next(&field) || !LookupScenarioField(kQxScenarioRxConnectors, field, rxConnector))
    return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  if (!fields.Next(&field) || !LookupScenarioField(kQxRxConverters, field, rfConverter))
    return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  return VkCore_CheckStatus(vi);
}

ViStatus QueryAnalyzerScenario(ViSession vi, ViInt32 instance, ViInt32 *scenario, ViChar *controller,
                               ViInt32 *rxConnector, ViInt32 *rfConverter) noexcept {
  ViChar command[QX_COMMAND_SIZE];
  ViChar response[QX_COMMAND_SIZE] = {};
  ViInt32 length = 0;
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = QxCheckCommand(vi, instance, kQueryAnalyzerScenario, {});
  if (status == VI_SUCCESS) status = QxFormatCommand(vi, instance, kQueryAnalyzerScenario, {}, command);
  if (status == VI_SUCCESS) status = VkCore_Query(vi, command, VI_TRUE, QX_COMMAND_SIZE, response, &length);
  if (status >= 0) {
    response[QX_COMMAND_SIZE - 1] = '\0';
    status = ParseAnalyzerScenario(vi, QxFirstLine(response), scenario, controller, rxConnector, rfConverter);
  }
  return status;
}

// A quoted field without its first and last character.
std::string_view Unquoted(std::string_view field) {
  return field.size() < 2 ? std::string_view() : field.substr(1, field.size() - 2);
}

// reliability indicator, message, additional information
ViStatus ParseReliability(ViSession vi, const char *function, const char *response, ViInt32 messageBufferSize,
                          ViInt32 *reliability, ViChar *reliabilityMessage, ViChar *additionalInfo) {
  const std::string_view line = QxFirstLine(response);
  QxFields fields(line);
  std::string_view field;
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  char number[64];
  QxCopyOut(number, sizeof number, field);
  Store(reliability, VkCore_ParseInt32(number));
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  QxCopyOut(reliabilityMessage, messageBufferSize, Unquoted(field));
  if (!fields.Next(&field)) return QxReportResponse(vi, QX_ERROR_RESPONSE_INCORRECT, function, line);
  QxCopyOut(additionalInfo, messageBufferSize, Unquoted(field));
  return VkCore_CheckStatus(vi);
}

}  // namespace

ViStatus QxQueryReliability(ViSession vi, ViInt32 instance, const QxCommandRow &row, ViInt32 messageBufferSize,
                            ViInt32 *reliability, ViChar *reliabilityMessage, ViChar *additionalInfo) noexcept {
  ViChar command[QX_COMMAND_SIZE];
  char *response = nullptr;
  const QxValues outputs = {QxPointer(reliability), QxPointer(reliabilityMessage), QxPointer(additionalInfo)};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = QxCheckCommand(vi, instance, row, outputs);
  if (status == VI_SUCCESS) status = QxFormatCommand(vi, instance, row, outputs, command);
  if (status == VI_SUCCESS) status = VkCore_Write(vi, command);
  if (status >= 0) status = VkCore_ReadViString(vi, &response);
  if (status >= 0)
    status = ParseReliability(vi, row.function, response, messageBufferSize, reliability, reliabilityMessage,
                              additionalInfo);
  std::free(response);
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorSignalRouting(ViSession instrumentHandle, ViInt32 instance,
                                                             ViInt32 *scenario, ViChar master[], ViInt32 *txConnector,
                                                             ViInt32 *rfConverter) {
  return QueryGeneratorSignalRouting(instrumentHandle, instance, scenario, master, txConnector, rfConverter);
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryAnalyzerScenario(ViSession instrumentHandle, ViInt32 instance,
                                                       ViInt32 *scenario, ViChar controller[], ViInt32 *rxConnector,
                                                       ViInt32 *rfConverter) {
  return QueryAnalyzerScenario(instrumentHandle, instance, scenario, controller, rxConnector, rfConverter);
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryGeneratorReliability(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 messageBufferSize, ViInt32 *reliability,
                                                           ViChar reliabilityMessage[], ViChar additionalInfo[]) {
  return QxQueryReliability(instrumentHandle, instance, kQueryGeneratorReliability, messageBufferSize, reliability,
                            reliabilityMessage, additionalInfo);
}
