// Standard SCPI error numbers and texts, defined once.
#pragma once

namespace qxemu {

#define QXEMU_SCPI_ERRORS(X) \
    X(0, "No error") \
    X(-100, "Command error") \
    X(-101, "Invalid character") \
    X(-102, "Syntax error") \
    X(-103, "Invalid separator") \
    X(-104, "Data type error") \
    X(-105, "GET not allowed") \
    X(-108, "Parameter not allowed") \
    X(-109, "Missing parameter") \
    X(-110, "Command header error") \
    X(-111, "Header separator error") \
    X(-112, "Program mnemonic too long") \
    X(-113, "Undefined header") \
    X(-114, "Header suffix out of range") \
    X(-115, "Unexpected number of parameters") \
    X(-120, "Numeric data error") \
    X(-121, "Invalid character in number") \
    X(-123, "Exponent too large") \
    X(-124, "Too many digits") \
    X(-128, "Numeric data not allowed") \
    X(-130, "Suffix error") \
    X(-131, "Invalid suffix") \
    X(-134, "Suffix too long") \
    X(-138, "Suffix not allowed") \
    X(-140, "Character data error") \
    X(-141, "Invalid character data") \
    X(-144, "Character data too long") \
    X(-148, "Character data not allowed") \
    X(-150, "String data error") \
    X(-151, "Invalid string data") \
    X(-158, "String data not allowed") \
    X(-160, "Block data error") \
    X(-161, "Invalid block data") \
    X(-168, "Block data not allowed") \
    X(-170, "Expression error") \
    X(-171, "Invalid expression") \
    X(-178, "Expression data not allowed") \
    X(-200, "Execution error") \
    X(-210, "Trigger error") \
    X(-211, "Trigger ignored") \
    X(-213, "Init ignored") \
    X(-220, "Parameter error") \
    X(-221, "Settings conflict") \
    X(-222, "Data out of range") \
    X(-223, "Too much data") \
    X(-224, "Illegal parameter value") \
    X(-225, "Out of memory") \
    X(-230, "Data corrupt or stale") \
    X(-240, "Hardware error") \
    X(-250, "Mass storage error") \
    X(-251, "Missing mass storage") \
    X(-254, "Media full") \
    X(-256, "File name not found") \
    X(-257, "File name error") \
    X(-300, "Device specific error") \
    X(-310, "System error") \
    X(-330, "Self-test failed") \
    X(-350, "Queue overflow") \
    X(-363, "Input buffer overrun") \
    X(-400, "Query error") \
    X(-410, "Query INTERRUPTED") \
    X(-420, "Query UNTERMINATED") \
    X(-430, "Query DEADLOCKED") \
    X(-440, "Query UNTERMINATED after indefinite response")

// The standard text of an error number; "Device specific error" for numbers
// outside the list.
const char *ScpiErrorText(int code);

}  // namespace qxemu
