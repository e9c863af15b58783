/*
 * quenrix: instrument driver for the RF application of ZRM-family radio
 * testers. Public C interface.
 *
 * Every function returns a ViStatus: 0 success, negative error, positive
 * warning. After a failure, quenrix_GetError gives the full report.
 * Usable from C99 and C++.
 */
#ifndef QUENRIX_H
#define QUENRIX_H

#include "quenrix_vitypes.h"

#if defined(_WIN32)
#if defined(QUENRIX_BUILDING)
#define QUENRIX_API __declspec(dllexport)
#else
#define QUENRIX_API __declspec(dllimport)
#endif
#else
#define QUENRIX_API __attribute__((visibility("default")))
#endif

/* Every export is declared with this one macro. */
#define QUENRIX_EXPORT(ret) QUENRIX_API ret _VI_FUNC

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Driver status codes
 * ---------------------------------------------------------------------- */
#define QUENRIX_ERROR_INVALID_PARAMETER ((ViStatus)0xBFFC000F)
#define QUENRIX_ERROR_INVALID_VALUE ((ViStatus)0xBFFC0010)
#define QUENRIX_ERROR_INVALID_TYPE ((ViStatus)0xBFFC0014)
#define QUENRIX_ERROR_INSTRUMENT_STATUS ((ViStatus)0xBFFC0101)
#define QUENRIX_ERROR_MAX_SESSIONS ((ViStatus)0xBFFC006D)
#define QUENRIX_ERROR_ALLOCATION ((ViStatus)0xBFFC006E)
#define QUENRIX_ERROR_INVALID_SESSION ((ViStatus)0xBFFC1190)

/* ------------------------------------------------------------------------
 * Attribute identifiers
 * ---------------------------------------------------------------------- */
/* @@ATTRIBUTES-INHERENT@@ */
/* @@ATTRIBUTES-SYSTEM@@ */
/* @@ATTRIBUTES-GENERATOR@@ */
/* @@ATTRIBUTES-MEASUREMENT@@ */

/* ------------------------------------------------------------------------
 * Initialisation and close
 * ---------------------------------------------------------------------- */
/* @@EXPORTS-INIT@@ */

/* ------------------------------------------------------------------------
 * Utility functions
 * ---------------------------------------------------------------------- */
/* @@EXPORTS-UTILITY@@ */

/* ------------------------------------------------------------------------
 * Generator and routing
 * ---------------------------------------------------------------------- */
/* @@EXPORTS-GENERATOR@@ */

/* ------------------------------------------------------------------------
 * Measurements
 * ---------------------------------------------------------------------- */
/* @@EXPORTS-MEASUREMENT@@ */

#ifdef __cplusplus
}
#endif

#endif /* QUENRIX_H */
