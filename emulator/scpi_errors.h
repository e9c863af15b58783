// Standard SCPI error numbers, their names and texts, defined once: the
// constants below and the text table (scpi_errors.cpp) both come from this list.
#pragma once

namespace qxemu {

// X(name, code, text)
#define QXEMU_SCPI_ERRORS(X) \
    X(kScpiNoError, 0, "No error") \
    X(kScpiCommandError, -100, "Command error") \
    X(kScpiInvalidCharacter, -101, "Invalid character") \
    X(kScpiSyntaxError, -102, "Syntax error") \
    X(kScpiInvalidSeparator, -103, "Invalid separator") \
    X(kScpiDataTypeError, -104, "Data type error") \
    X(kScpiGetNotAllowed, -105, "GET not allowed") \
    X(kScpiParameterNotAllowed, -108, "Parameter not allowed") \
    X(kScpiMissingParameter, -109, "Missing parameter") \
    X(kScpiCommandHeaderError, -110, "Command header error") \
    X(kScpiHeaderSeparatorError, -111, "Header separator error") \
    X(kScpiMnemonicTooLong, -112, "Program mnemonic too long") \
    X(kScpiUndefinedHeader, -113, "Undefined header") \
    X(kScpiHeaderSuffixOutOfRange, -114, "Header suffix out of range") \
    X(kScpiUnexpectedParameterCount, -115, "Unexpected number of parameters") \
    X(kScpiNumericDataError, -120, "Numeric data error") \
    X(kScpiInvalidCharacterInNumber, -121, "Invalid character in number") \
    X(kScpiExponentTooLarge, -123, "Exponent too large") \
    X(kScpiTooManyDigits, -124, "Too many digits") \
    X(kScpiNumericDataNotAllowed, -128, "Numeric data not allowed") \
    X(kScpiSuffixError, -130, "Suffix error") \
    X(kScpiInvalidSuffix, -131, "Invalid suffix") \
    X(kScpiSuffixTooLong, -134, "Suffix too long") \
    X(kScpiSuffixNotAllowed, -138, "Suffix not allowed") \
    X(kScpiCharacterDataError, -140, "Character data error") \
    X(kScpiInvalidCharacterData, -141, "Invalid character data") \
    X(kScpiCharacterDataTooLong, -144, "Character data too long") \
    X(kScpiCharacterDataNotAllowed, -148, "Character data not allowed") \
    X(kScpiStringDataError, -150, "String data error") \
    X(kScpiInvalidStringData, -151, "Invalid string data") \
    X(kScpiStringDataNotAllowed, -158, "String data not allowed") \
    X(kScpiBlockDataError, -160, "Block data error") \
    X(kScpiInvalidBlockData, -161, "Invalid block data") \
    X(kScpiBlockDataNotAllowed, -168, "Block data not allowed") \
    X(kScpiExpressionError, -170, "Expression error") \
    X(kScpiInvalidExpression, -171, "Invalid expression") \
    X(kScpiExpressionDataNotAllowed, -178, "Expression data not allowed") \
    X(kScpiExecutionError, -200, "Execution error") \
    X(kScpiTriggerError, -210, "Trigger error") \
    X(kScpiTriggerIgnored, -211, "Trigger ignored") \
    X(kScpiInitIgnored, -213, "Init ignored") \
    X(kScpiParameterError, -220, "Parameter error") \
    X(kScpiSettingsConflict, -221, "Settings conflict") \
    X(kScpiDataOutOfRange, -222, "Data out of range") \
    X(kScpiTooMuchData, -223, "Too much data") \
    X(kScpiIllegalParameterValue, -224, "Illegal parameter value") \
    X(kScpiOutOfMemory, -225, "Out of memory") \
    X(kScpiDataCorruptOrStale, -230, "Data corrupt or stale") \
    X(kScpiHardwareError, -240, "Hardware error") \
    X(kScpiMassStorageError, -250, "Mass storage error") \
    X(kScpiMissingMassStorage, -251, "Missing mass storage") \
    X(kScpiMediaFull, -254, "Media full") \
    X(kScpiFileNameNotFound, -256, "File name not found") \
    X(kScpiFileNameError, -257, "File name error") \
    X(kScpiDeviceSpecificError, -300, "Device specific error") \
    X(kScpiSystemError, -310, "System error") \
    X(kScpiSelfTestFailed, -330, "Self-test failed") \
    X(kScpiQueueOverflow, -350, "Queue overflow") \
    X(kScpiInputBufferOverrun, -363, "Input buffer overrun") \
    X(kScpiQueryError, -400, "Query error") \
    X(kScpiQueryInterrupted, -410, "Query INTERRUPTED") \
    X(kScpiQueryUnterminated, -420, "Query UNTERMINATED") \
    X(kScpiQueryDeadlocked, -430, "Query DEADLOCKED") \
    X(kScpiQueryUnterminatedAfterIndefinite, -440, "Query UNTERMINATED after indefinite response")

// Turns one row of the list into one int constant and ignores the text column. For example, the
// row for -102 expands to inline constexpr int kScpiSyntaxError = -102; with the semicolon
// supplied here, which is why the rows and the expansion below carry none. The constants are
// inline so that the header can be included by several source files and each name still denotes a
// single object. A repeated name fails to compile as a redefinition, while a repeated number gets
// past this point and is caught by the static_assert in scpi_errors.cpp.
#define QXEMU_SCPI_ERROR_CONSTANT(name, code, text) inline constexpr int name = code;
// Defines the constants. A new row in the list is enough to get both the constant and its text.
// Apart from kScpiNoError the numbers must stay negative: UnitReader::Next returns them through
// the same int that carries 1 for a unit and 0 for the end of the message, and it tests rc < 0 to
// notice a failure in its helpers. Numbers in the gaps, such as -106, have no constant and get the
// fallback text, which reads the same as that of -300. The list macro stays defined because
// scpi_errors.cpp expands it again, whereas the helper macro is dropped right after use.
QXEMU_SCPI_ERRORS(QXEMU_SCPI_ERROR_CONSTANT)
#undef QXEMU_SCPI_ERROR_CONSTANT

// The standard text of an error number; "Device specific error" for numbers
// outside the list.
const char *ScpiErrorText(int code);

}  // namespace qxemu
