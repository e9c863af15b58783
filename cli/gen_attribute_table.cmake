# Writes the command-line tool's attribute table from the public header:
# one row per QUENRIX_ATTR_ line (name, identifier, type word, access),
# sorted by name for a binary search. -DHEADER=... -DOUTPUT=...
file(STRINGS ${HEADER} lines REGEX "^#define QUENRIX_ATTR_")
set(rows)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^#define QUENRIX_ATTR_([A-Z0-9_]+) +([0-9]+)UL */\\* *([A-Za-z0-9]+)[^,]*, *(read-only|write-only|read-write)")
    message(FATAL_ERROR "cannot read the attribute line: ${line}")
  endif()
  list(APPEND rows "    {\"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}u, \"${CMAKE_MATCH_3}\", \"${CMAKE_MATCH_4}\"},")
endforeach()
list(SORT rows)
list(JOIN rows "\n" body)
file(CONFIGURE OUTPUT ${OUTPUT}.new CONTENT "// Generated from include/quenrix.h by cli/gen_attribute_table.cmake; do not edit.\n${body}\n" @ONLY)
# Rewritten only when it changed, so that nothing rebuilds without need.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
